#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/bitmap.h"
#include "core/palette_entry.h"
#include "operations/new_image.h"
#include "widgets/form_dialog.h"
#include "widgets/paint_box.h"
#include "widgets/prompts.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;

namespace quarn {

class ImageDocument;

// The "New Image" dialog (frm_New): collects the size, the palette and the fill colour of a new
// picture and returns them to the New image command (Ask). It never builds the picture itself and
// never changes the document's palette: the preview has palette records of its own.
//
// Created once and kept for the whole run; the controls keep their state between uses. Each
// showing (every exec(), not a regain of focus from its own file dialog) runs FormActivate, which
// selects "Quarn 1 Palette" again. A radio button's handler runs whenever the button becomes the
// selected one, by the user or by the program; every handler runs inside RunCommand, so an error
// is shown through prompts and never leaves a Qt slot.
//
// Controls sit at fixed places in pixels (no layouts). The preview PalImage shows PreviewBitmap
// with its top-left at (0, 2) and the dialog's background elsewhere; the swatch pb_color shows
// SwatchBitmap. What the two show is read back from those pictures, never from the screen.
class Tfrm_New : public FormDialog {
    Q_OBJECT

public:
    Tfrm_New(ImageDocument& doc, Prompts& prompts, QWidget* parent = nullptr);

    // Handlers, named after the component and the event.
    void FormActivate();
    void ImageSizeChange();
    void Quarn1PalClick();
    void Quarn2PalClick();
    void QuarnPalClick();
    void Button1Click();
    void PalImagePaint();
    void PalImageMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void pb_colorPaint();
    void OkButtonClick();
    void CancelButtonClick();

    // Shows the dialog modally; what Create asked for, nothing when the dialog was cancelled.
    std::optional<NewImageChoice> Ask();

    // The dialog's background colour (its palette's window colour), packed 0x00BBGGRR.
    PackedColor BackgroundColour() const;

    ImageDocument& doc;
    Prompts& prompts;
    // The dialog's own file-open dialog: what it remembers between uses within the run.
    FileDialogState OpenDialog1;

    // The fill colour: entry 0 of the palette chosen, or the colour last picked on the preview.
    PackedColor NewImageColor = kBlack;
    // The size chosen in the size list, picture pixels.
    int NewWidth = 0;
    int NewHeight = 0;
    // The palette file last loaded into the preview, and the palette the preview shows.
    std::string PreviewPalettePath;
    std::array<PaletteEntry, 256> PreviewEntries{};
    // The preview grid (128 x 128 once first painted) and the swatch picture (121 x 22).
    Bitmap PreviewBitmap;
    Bitmap SwatchBitmap;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* ImageSize = nullptr;
    PaintBox* PalImage = nullptr;
    PaintBox* pb_color = nullptr;
    QRadioButton* Quarn1Pal = nullptr;
    QRadioButton* Quarn2Pal = nullptr;
    QRadioButton* QuarnPal = nullptr;
    QButtonGroup* PaletteChoice = nullptr;  // the three radio buttons, one selected at most
    QLineEdit* NewPal = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    // The common tail of every palette choice: repaint the preview, take entry 0's colour as
    // shown at (5, 5) into NewImageColor and fill the swatch with it.
    void ShowPreviewColor();
    void ShowStockPalette(int game);
    void PreviewFile(const std::string& path);
    // Fills SwatchBitmap with NewImageColor (without asking for a repaint).
    void FillSwatch();
    void PaintPreview(QPainter& painter);
    void PaintSwatch(QPainter& painter);

    std::optional<NewImageChoice> chosen_;  // set by Create, cleared at each showing
};

}  // namespace quarn
