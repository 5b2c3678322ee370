#include <QMenu>
#include <QPixmap>

#include "document/image_document.h"
#include "document/palette_file.h"
#include "document/picture_formats.h"
#include "formats/clipboard_picture.h"
#include "formats/raw_format.h"
#include "io/file_names.h"
#include "ui/main_window.h"
#include "ui/palette_panel.h"
#include "ui/replace_question.h"

namespace quarn {

namespace {

const QString kPaletteSaveFilter = QStringLiteral(
    "Quarn Palette|*.pal|Bitmaps (*.bmp)|*.bmp|Jpeg Images (*.jpg, *.jpeg)|*.jpg;*.jpeg|"
    "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx");

}  // namespace

void Tfrm_Main::CreatePalettePanel() {
    // Panel1 is 131 wide: the group stands one pixel in and is 130 wide, so that the whole grid
    // (PalImage at 2, 128 wide) and the bevel's right edge stay inside the panel.
    Panel2 = new PalettePanel(doc, Panel1);
    Panel2->setGeometry(1, 8, 130, 257);

    PalMenu = new QMenu(this);
    PalMenu->setObjectName(QStringLiteral("PalMenu"));
    auto add = [this](const char* name, const char* caption, void (Tfrm_Main::*handler)()) {
        QAction* action = PalMenu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        ConnectCommand(action, handler);
        return action;
    };
    PalletefromQuarn11 =
        add("PalletefromQuarn11", "Palette from Quarn1", &Tfrm_Main::PalletefromQuarn11Click);
    PalettefromQuarn21 =
        add("PalettefromQuarn21", "Palette from Quarn2", &Tfrm_Main::PalettefromQuarn21Click);
    Exportpalette1 = add("Exportpalette1", "Save palette", &Tfrm_Main::Exportpalette1Click);
    Importpalette1 = add("Importpalette1", "Load palette", &Tfrm_Main::Importpalette1Click);
    Panel2->setPopupMenu(PalMenu);

    doc.PalettePanelRepaint = [this] { Panel2->PalImagePaint(); };
}

void Tfrm_Main::FormPaint() {
    Panel2->ShowCurrentColor(doc.CurrentColorIndex);
}

void Tfrm_Main::Loadpalette1Click() {
    if (!prompts.openFile(this, kPaletteOpenFilter, OpenDialog1)) return;
    if (OpenDialog1.FilterIndex == 1) ApplyChosenPaletteFile(doc, OpenDialog1.FileName);
    ApplyMenuRule(MenuEvent::PaletteChanged);
}

void Tfrm_Main::Importpalette1Click() {
    if (!prompts.openFile(this, kPaletteOpenFilter, OpenDialog1)) return;
    doc.ConvertToIndexed();
    if (OpenDialog1.FilterIndex == 1) ApplyChosenPaletteFile(doc, OpenDialog1.FileName);
    doc.RedrawView(doc.ZoomFactor);
    ApplyMenuRule(MenuEvent::PaletteChanged);
}

void Tfrm_Main::PalletefromQuarn11Click() {
    doc.ConvertToIndexed();
    LoadPaletteFile(doc, StockPalettePath(doc, 1));
    ShowStockPalette();
}

void Tfrm_Main::PalettefromQuarn21Click() {
    // Folds what is drawn on the bitmap into the index buffer before it is painted again.
    if (doc.WorkBitmap().width() != 0) doc.CapturePixels();
    LoadPaletteFile(doc, StockPalettePath(doc, 2));
    ShowStockPalette();
}

void Tfrm_Main::ShowStockPalette() {
    doc.RefreshPalettePanel();
    doc.RenderPixels(doc.Pixels());
    doc.PresentImage();
    ApplyMenuRule(MenuEvent::PaletteChanged);
}

void Tfrm_Main::Savepalette1Click() {
    if (!prompts.saveFile(this, kPaletteSaveFilter, SaveDialog1)) return;
    const PictureFormatEntry* format = FormatOfFilterIndex(SaveDialog1.FilterIndex);
    if (format == nullptr) return;
    const QString& path = SaveDialog1.FileName;
    if (!MayReplaceCompleted(prompts, this, path,
                             CompleteExtension(path, QString::fromLatin1(format->paletteExtension)),
                             QStringLiteral("Save palette")))
        return;
    WritePalette(SaveDialog1.FilterIndex, path);
}

void Tfrm_Main::Exportpalette1Click() {
    if (!prompts.saveFile(this, kPaletteSaveFilter, SaveDialog1)) return;
    const PictureFormatEntry* format = FormatOfFilterIndex(SaveDialog1.FilterIndex);
    if (format == nullptr) return;
    const QString completed =
        CompleteExtension(SaveDialog1.FileName, QString::fromLatin1(format->paletteExtension));
    if (!MayReplaceCompleted(prompts, this, SaveDialog1.FileName, completed,
                             QStringLiteral("Save palette")))
        return;
    // This command completes the dialog's own name, which the next save dialog shows.
    SaveDialog1.FileName = completed;
    WritePalette(SaveDialog1.FilterIndex, SaveDialog1.FileName);
}

// A name the pop-up command has completed already is left as it is by the writers.
void Tfrm_Main::WritePalette(int filterIndex, const QString& path) {
    const PictureFormatEntry* format = FormatOfFilterIndex(filterIndex);
    if (format == nullptr) return;
    SavePalettePicture(doc, path, format->format, [this] { return PalettePanelPicture(); });
}

// The grid widget renders itself: what other windows put over it on the screen is not taken.
Bitmap Tfrm_Main::PalettePanelPicture() const {
    return TrueColorPictureOf(Panel2->PalImage->grab().toImage());
}

}  // namespace quarn
