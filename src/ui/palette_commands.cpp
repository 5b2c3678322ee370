// The palette commands of the File menu and of the palette panel's pop-up menu.

#include "ui/palette_commands.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <utility>

#include "document/image_document.h"
#include "document/palette_file.h"
#include "document/picture_formats.h"
#include "formats/clipboard_picture.h"
#include "formats/raw_format.h"
#include "io/file_names.h"
#include "ui/command_action.h"
#include "ui/palette_panel.h"
#include "ui/replace_question.h"
#include "widgets/prompts.h"

namespace quarn {

namespace {

const QString kPaletteSaveFilter = QStringLiteral(
    "Quarn Palette|*.pal|Bitmaps (*.bmp)|*.bmp|Jpeg Images (*.jpg, *.jpeg)|*.jpg;*.jpeg|"
    "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx");

}  // namespace

PaletteCommands::PaletteCommands(Wiring wiring) : wiring_(std::move(wiring)), doc_(wiring_.doc) {
    menu_ = new QMenu(wiring_.window);
    menu_->setObjectName(QStringLiteral("PalMenu"));
    auto add = [this](const char* name, const char* caption, void (PaletteCommands::*handler)()) {
        QAction* action = menu_->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        Connect(action, handler);
        return action;
    };
    stock1_ =
        add("PalletefromQuarn11", "Palette from Quarn1", &PaletteCommands::PalletefromQuarn11Click);
    stock2_ =
        add("PalettefromQuarn21", "Palette from Quarn2", &PaletteCommands::PalettefromQuarn21Click);
    export_ = add("Exportpalette1", "Save palette", &PaletteCommands::Exportpalette1Click);
    import_ = add("Importpalette1", "Load palette", &PaletteCommands::Importpalette1Click);
    wiring_.panel->setPopupMenu(menu_);
}

void PaletteCommands::ConnectActions(QAction* loadPalette, QAction* savePalette) {
    Connect(loadPalette, &PaletteCommands::Loadpalette1Click);
    Connect(savePalette, &PaletteCommands::Savepalette1Click);
}

void PaletteCommands::Connect(QAction* action, void (PaletteCommands::*handler)()) {
    ConnectCommand(action, wiring_.prompts, wiring_.window,
                   [this, handler] { (this->*handler)(); });
}

void PaletteCommands::Loadpalette1Click() {
    if (!wiring_.prompts.openFile(wiring_.window, kPaletteOpenFilter, wiring_.openDialog)) return;
    if (wiring_.openDialog.FilterIndex == 1)
        ApplyChosenPaletteFile(doc_, wiring_.openDialog.FileName);
    wiring_.applyMenuRule(MenuEvent::PaletteChanged);
}

void PaletteCommands::Importpalette1Click() {
    if (!wiring_.prompts.openFile(wiring_.window, kPaletteOpenFilter, wiring_.openDialog)) return;
    doc_.ConvertToIndexed();
    if (wiring_.openDialog.FilterIndex == 1)
        ApplyChosenPaletteFile(doc_, wiring_.openDialog.FileName);
    doc_.RedrawView(doc_.Screen.ZoomFactor);
    wiring_.applyMenuRule(MenuEvent::PaletteChanged);
}

void PaletteCommands::PalletefromQuarn11Click() {
    doc_.ConvertToIndexed();
    LoadPaletteFile(doc_, StockPalettePath(doc_, 1));
    ShowStockPalette();
}

void PaletteCommands::PalettefromQuarn21Click() {
    // Folds what is drawn on the bitmap into the index buffer before it is painted again.
    if (doc_.WorkBitmap().width() != 0) doc_.CapturePixels();
    LoadPaletteFile(doc_, StockPalettePath(doc_, 2));
    ShowStockPalette();
}

void PaletteCommands::ShowStockPalette() {
    doc_.RefreshPalettePanel();
    doc_.RenderPixels(doc_.Pixels());
    doc_.PresentImage();
    wiring_.applyMenuRule(MenuEvent::PaletteChanged);
}

void PaletteCommands::Savepalette1Click() {
    if (!wiring_.prompts.saveFile(wiring_.window, kPaletteSaveFilter, wiring_.saveDialog)) return;
    const PictureFormatEntry* format = FormatOfFilterIndex(wiring_.saveDialog.FilterIndex);
    if (format == nullptr) return;
    const QString& path = wiring_.saveDialog.FileName;
    if (!MayReplaceCompleted(wiring_.prompts, wiring_.window, path,
                             CompleteExtension(path, QString::fromLatin1(format->paletteExtension)),
                             QStringLiteral("Save palette")))
        return;
    WritePalette(wiring_.saveDialog.FilterIndex, path);
}

void PaletteCommands::Exportpalette1Click() {
    if (!wiring_.prompts.saveFile(wiring_.window, kPaletteSaveFilter, wiring_.saveDialog)) return;
    const PictureFormatEntry* format = FormatOfFilterIndex(wiring_.saveDialog.FilterIndex);
    if (format == nullptr) return;
    const QString completed = CompleteExtension(wiring_.saveDialog.FileName,
                                                QString::fromLatin1(format->paletteExtension));
    if (!MayReplaceCompleted(wiring_.prompts, wiring_.window, wiring_.saveDialog.FileName,
                             completed, QStringLiteral("Save palette")))
        return;
    // This command completes the dialog's own name, which the next save dialog shows.
    wiring_.saveDialog.FileName = completed;
    WritePalette(wiring_.saveDialog.FilterIndex, wiring_.saveDialog.FileName);
}

// A name the pop-up command has completed already is left as it is by the writers.
void PaletteCommands::WritePalette(int filterIndex, const QString& path) {
    const PictureFormatEntry* format = FormatOfFilterIndex(filterIndex);
    if (format == nullptr) return;
    SavePalettePicture(doc_, path, format->format, [this] { return PalettePanelPicture(); });
}

// The grid widget renders itself: what other windows put over it on the screen is not taken.
Bitmap PaletteCommands::PalettePanelPicture() const {
    return TrueColorPictureOf(wiring_.panel->PalImage->grab().toImage());
}

}  // namespace quarn
