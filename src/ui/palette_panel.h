#pragma once

#include <QFrame>
#include <functional>

#include "core/color.h"
#include "widgets/color_swatch.h"

class QLabel;
class QMenu;

namespace quarn {

class ImageDocument;

// The palette panel (Panel2): the 16 x 16 grid of the document's palette (PalImage, drawn from the
// document's PaletteBitmap at its point (0, 2)), the swatch of the current colour with its red,
// green and blue read-out, and the pop-up menu of palette commands on a right click.
//
// A left click on a cell makes that entry the current colour. The entry is found from the colour
// shown under the pointer, as the user sees it, so of two equal colours the lower entry wins.
class PalettePanel : public QFrame {
    Q_OBJECT

public:
    PalettePanel(ImageDocument& doc, QWidget* parent);

    // Redraws the grid from PaletteEntries and shows the entry at CurrentColorIndex as the current
    // colour. The document's RefreshPalettePanel calls this.
    void PalImagePaint();
    void PalImageMouseDown(Qt::MouseButton button, int x, int y);
    // Makes entry index the current colour and shows it in the swatch and the read-out.
    void ShowCurrentColor(int index);
    // The colour PalImage shows at (x, y): a grid pixel, or the panel's background.
    PackedColor PalImageColorAt(int x, int y) const;
    // The menu a right click on the grid opens.
    void setPopupMenu(QMenu* menu) { popup_ = menu; }

    QWidget* PalImage;
    ColorSwatch* pb_color;
    ColorSwatch* pb_red;
    ColorSwatch* pb_green;
    ColorSwatch* pb_blue;
    QLabel* lb_red;
    QLabel* lb_green;
    QLabel* lb_blue;
    // "6-bit" when the palette came from a 6-bit file; "#k transparent" for the picture's
    // transparent entry when it is the current colour.
    QLabel* lb_bits;

private:
    friend class PaletteGridView;
    ImageDocument& doc_;
    QMenu* popup_ = nullptr;
};

}  // namespace quarn
