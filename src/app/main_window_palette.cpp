#include <QMenu>

#include "app/main_window.h"
#include "app/palette_panel.h"
#include "document/image_document.h"
#include "document/palette_file.h"
#include "document/raw_format.h"

namespace {

const QString kPaletteSaveFilter = QStringLiteral(
    "Quarn Palette|*.pal|Bitmaps (*.bmp)|*.bmp|Jpeg Images (*.jpg, *.jpeg)|*.jpg;*.jpeg|"
    "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx");

// The extension of each filter index of the palette save dialog.
const char* const kPaletteSaveExtensions[] = {".pal", ".bmp", ".jpg", ".gif", ".png", ".pcx"};
const char* const kPaletteSaveFormats[] = {"", "BMP", "JPEG", "GIF", "PNG", "PCX"};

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
    Exportpalette1->setEnabled(false);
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
    doc.WorkBitmap.setFormat(PixelFormat::Indexed8);
    if (OpenDialog1.FilterIndex == 1) ApplyChosenPaletteFile(doc, OpenDialog1.FileName);
    doc.RedrawView(doc.ZoomFactor);
    ApplyMenuRule(MenuEvent::PaletteChanged);
}

void Tfrm_Main::PalletefromQuarn11Click() {
    doc.WorkBitmap.setFormat(PixelFormat::Indexed8);
    LoadPaletteFile(doc, StockPalettePath(doc, 1), doc.PaletteEntries);
    ShowStockPalette();
}

void Tfrm_Main::PalettefromQuarn21Click() {
    // Folds what is drawn on the bitmap into the index buffer before it is painted again.
    if (doc.WorkBitmap.width() != 0) doc.CapturePixels(doc.Pixels);
    LoadPaletteFile(doc, StockPalettePath(doc, 2), doc.PaletteEntries);
    ShowStockPalette();
}

void Tfrm_Main::ShowStockPalette() {
    doc.RefreshPalettePanel();
    doc.RenderPixels(doc.Pixels);
    doc.PresentImage();
    ApplyMenuRule(MenuEvent::PaletteChanged);
}

void Tfrm_Main::Savepalette1Click() {
    if (!prompts.saveFile(this, kPaletteSaveFilter, SaveDialog1)) return;
    WritePalette(SaveDialog1.FilterIndex, SaveDialog1.FileName);
}

void Tfrm_Main::Exportpalette1Click() {
    if (!prompts.saveFile(this, kPaletteSaveFilter, SaveDialog1)) return;
    const int index = SaveDialog1.FilterIndex;
    if (index < 1 || index > 6) return;
    const QString completed = CompleteExtension(
        SaveDialog1.FileName, QString::fromLatin1(kPaletteSaveExtensions[index - 1]));
    if (!MayReplaceCompleted(SaveDialog1.FileName, completed, QStringLiteral("Save palette")))
        return;
    // This command completes the dialog's own name, which the next save dialog shows.
    SaveDialog1.FileName = completed;
    WritePalette(index, SaveDialog1.FileName);
}

// A name the pop-up command has completed already is left as it is by SavePaletteAsPal.
void Tfrm_Main::WritePalette(int filterIndex, const QString& path) {
    if (filterIndex < 1 || filterIndex > 6) return;
    if (filterIndex == 1) {
        if (!MayReplaceCompleted(path, CompleteExtension(path, QStringLiteral(".pal")),
                                 QStringLiteral("Save palette")))
            return;
        SavePaletteAsPal(doc, path);
        return;
    }
    prompts.message(this, QStringLiteral("Saving the palette as a %1 picture is not available yet.")
                              .arg(QString::fromLatin1(kPaletteSaveFormats[filterIndex - 1])));
}
