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
#include "ui/command_action.h"
#include "ui/palette_form_commands.h"
#include "ui/palette_panel.h"
#include "ui/replace_question.h"
#include "widgets/prompts.h"
#include "widgets/qimage_bridge.h"
#include "widgets/std_text.h"

namespace quarn {

PaletteCommands::PaletteCommands(Wiring wiring) : wiring_(std::move(wiring)), doc_(wiring_.doc) {
    menu_ = new QMenu(wiring_.window);
    menu_->setObjectName(QStringLiteral("PalMenu"));
    auto add = [this](const char* name, const char* caption, void (PaletteCommands::*handler)()) {
        QAction* action = menu_->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        Connect(action, handler);
        return action;
    };
    stock1_ = add("PalletefromQuarn11", "Palette from Quarn&1",
                  &PaletteCommands::PalletefromQuarn11Click);
    stock2_ = add("PalettefromQuarn21", "Palette from Quarn&2",
                  &PaletteCommands::PalettefromQuarn21Click);
    export_ = add("Exportpalette1", "&Save palette", &PaletteCommands::Exportpalette1Click);
    import_ = add("Importpalette1", "&Load palette", &PaletteCommands::Importpalette1Click);
    wiring_.panel->setPopupMenu(menu_);

    const auto ctrlAlt = [](Qt::Key key) { return QKeySequence(Qt::CTRL | Qt::ALT | key); };
    load_ = CreateMenuAction(wiring_.window, "Loadpalette1", QStringLiteral("Load &palette"),
                             ctrlAlt(Qt::Key_L));
    Connect(load_, &PaletteCommands::Loadpalette1Click);
    save_ = CreateMenuAction(wiring_.window, "Savepalette1", QStringLiteral("Sa&ve palette"),
                             ctrlAlt(Qt::Key_S));
    Connect(save_, &PaletteCommands::Savepalette1Click);
}

void PaletteCommands::Connect(QAction* action, void (PaletteCommands::*handler)()) {
    ConnectCommand(action, wiring_.runner, [this, handler] { (this->*handler)(); });
}

void PaletteCommands::Loadpalette1Click() {
    if (!wiring_.prompts.openFile(wiring_.window, kPaletteLoadFilter, wiring_.openDialog)) return;
    UsePaletteFile(wiring_.openDialog.FileName);
}

// Any palette form is read by its content, or at the offset the user chose; either is the palette
// the next run starts with, read the same way.
void PaletteCommands::UsePaletteFile(const QString& path) {
    if (const std::optional<PaletteSource> used =
            LoadPaletteByContent(doc_, wiring_.prompts, wiring_.window, ToStdString(path)))
        wiring_.paletteFileUsed(*used);
}

void PaletteCommands::Importpalette1Click() {
    if (!wiring_.prompts.openFile(wiring_.window, kPaletteLoadFilter, wiring_.openDialog)) return;
    doc_.ConvertToIndexed();
    UsePaletteFile(wiring_.openDialog.FileName);
}

void PaletteCommands::PalletefromQuarn11Click() {
    doc_.ConvertToIndexed();
    ShowStockPalette(1);
}

void PaletteCommands::PalettefromQuarn21Click() {
    ShowStockPalette(2);
}

// A stock palette that is missing leaves the palette as it was, without a word; one that loaded
// is the palette the next run starts with.
void PaletteCommands::ShowStockPalette(int game) {
    // The stock palettes are 8-bit.
    const PaletteSource stock{StockPalettePath(doc_, game), {}, SixBitChoice::Never};
    if (LoadPaletteIfReadable(doc_, stock)) wiring_.paletteFileUsed(stock);
}

void PaletteCommands::Savepalette1Click() {
    if (const std::optional<DialogTarget> target = AskPaletteTarget()) WritePalette(*target);
}

void PaletteCommands::Exportpalette1Click() {
    const std::optional<DialogTarget> target = AskPaletteTarget();
    if (!target) return;
    // This command completes the dialog's own name, which the next save dialog shows.
    wiring_.saveDialog.FileName = ToQString(target->path);
    WritePalette(*target);
}

// The save dialog, then the file its answer names (the typed extension or the filter decides),
// once replacing it was allowed. A JASC palette chosen in the filter list is written here at once;
// nothing is left to do then.
std::optional<DialogTarget> PaletteCommands::AskPaletteTarget() {
    if (!wiring_.prompts.saveFile(wiring_.window, kPaletteSaveFilter, wiring_.saveDialog))
        return {};
    if (SaveJascPaletteIfChosen(doc_, wiring_.prompts, wiring_.window, wiring_.saveDialog))
        return {};
    const DialogTarget target =
        TargetOfDialogAnswer(DialogUse::SavePalette, ToStdString(wiring_.saveDialog.FileName),
                             wiring_.saveDialog.FilterIndex);
    if (target.entry == nullptr) return {};
    if (!MayReplaceCompleted(wiring_.prompts, wiring_.window, wiring_.saveDialog.FileName,
                             target.path, QStringLiteral("Save palette")))
        return {};
    return target;
}

// The name is complete already: the writers leave it as it is.
void PaletteCommands::WritePalette(const DialogTarget& target) {
    SavePalettePicture(doc_, target.path, target.entry->format,
                       [this] { return PalettePanelPicture(); });
}

// The grid widget renders itself: what other windows put over it on the screen is not taken, nor
// the marks of the current entry and the selection, which belong to the screen alone.
Bitmap PaletteCommands::PalettePanelPicture() const {
    PalettePanel& panel = *wiring_.panel;
    const bool marks = panel.MarksShown();
    panel.SetMarksShown(false);
    const QImage image = panel.PalImage->grab().toImage();
    panel.SetMarksShown(marks);
    return TrueColorPictureOf(image);
}

}  // namespace quarn
