#pragma once

#include <QFrame>
#include <functional>

#include "core/bitmap.h"
#include "core/color.h"
#include "document/document_observer.h"
#include "operations/index_set.h"
#include "widgets/color_swatch.h"

class QLabel;
class QMenu;

namespace quarn {

class ImageDocument;

// The palette panel (Panel2): the 16 x 16 grid of the document's palette (PalImage, drawn from the
// panel's PaletteBitmap at its point (0, 2)), the swatch of the current colour with its red,
// green and blue read-out, and the pop-up menu of palette commands on a right click.
//
// A left click on a cell makes that entry the current colour. The entry is found from the colour
// shown under the pointer, as the user sees it, so of two equal colours the lower entry wins.
//
// The grid marks the current entry with a dashed black and white frame on the lines around its
// cell (it shows whatever the colours around it), and the entries of a selection of more than one
// with a black and white dot in the middle of their cells. Drags, Shift ranges, double-clicks and
// hovering are found from the cell's place, so each of two equal colours names its own entry:
//  - Shift-click chooses the colour as a click does and extends the selection from the last
//    plain click to this cell.
//  - A press that becomes a drag onto another cell puts the current colour back as it was before
//    the press and asks for a swap of the two entries, or, when the pressed cell lies in a
//    selected range of more than one entry, for a move of that block so that the pressed cell
//    lands on the one under the release. Ctrl held at the release keeps the pixels' indices.
//  - A double-click asks to edit the entry; hovering reports the entry under the pointer.
//
// The panel observes the document: a change of the palette redraws the grid, a change of the
// current colour shows it.
class PalettePanel : public QFrame, public DocumentObserver {
    Q_OBJECT

public:
    PalettePanel(ImageDocument& doc, QWidget* parent);
    ~PalettePanel() override;

    // Redraws the grid from the palette and shows the entry at CurrentColorIndex as the current
    // colour.
    void PalImagePaint();
    // The 16 x 16 grid of the palette as PalImage shows it (the palette exported as a picture is
    // drawn the same way).
    const Bitmap& PaletteBitmap() const { return paletteBitmap_; }
    void PalImageMouseDown(Qt::MouseButton button, int x, int y);
    // Makes entry index the current colour and shows its colour, as the palette has it now, in
    // the swatch and the read-out.
    void ShowCurrentColor(int index);

    void DocumentChanged(const DocumentChanges& changes) override;
    // The colour PalImage shows at (x, y): a grid pixel, or the panel's background.
    PackedColor PalImageColorAt(int x, int y) const;
    // The menu a right click on the grid opens.
    void setPopupMenu(QMenu* menu) { popup_ = menu; }

    // The selected entries (the current entry alone after a plain click).
    const IndexSet& Selection() const { return selection_; }
    // Selects indices (marked when more than one) with the first of them as the range's anchor.
    void SetSelection(const IndexSet& indices);
    // Whether the grid draws the current entry's frame and the selection's dots; off while the
    // grid is taken as a picture of the palette.
    void SetMarksShown(bool shown);
    bool MarksShown() const { return marksShown_; }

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

signals:
    // The pointer is over entry index's cell (-1: over no cell any more).
    void entryHovered(int index);
    // A double-click on entry index's cell.
    void entryEditRequested(int index);
    // A drag from entry a's cell onto entry b's.
    void swapRequested(int a, int b, bool keepIndices);
    // A drag of the selected block first..last that puts its first entry at dest.
    void moveRequested(int first, int last, int dest, bool keepIndices);

private:
    friend class PaletteGridView;
    void GridPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void GridReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
    void GridMoved(Qt::MouseButtons buttons, QPoint at);
    void GridDoubleClicked(Qt::MouseButton button, QPoint at);
    void GridLeft();
    void SelectRange(int from, int to);
    void RestoreColorBeforePress();
    // The swatch, the read-outs and the grid's frame show the current colour as it is.
    void DisplayCurrentColor();
    // The picture's pen and brush take the current entry; the view's canvas takes it at the next
    // press on the picture.
    void UseCurrentColorOnPicture();

    ImageDocument& doc_;
    Bitmap paletteBitmap_;
    QMenu* popup_ = nullptr;
    IndexSet selection_;
    int anchor_ = 0;
    bool marksShown_ = true;
    // The press under way: the entry pressed (-1: none), the current colour before it, and
    // whether it has become a drag.
    int pressedEntry_ = -1;
    int colorBeforePress_ = 0;
    bool dragging_ = false;
    int hoveredEntry_ = -1;
    // The entry the grid last drew its frame around, so that only a change repaints the grid.
    int framedEntry_ = -1;
};

}  // namespace quarn
