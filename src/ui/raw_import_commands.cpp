/*
 * Imports a raw picture through a layout the user chooses, and asks before a resized import is
 * saved behind its old header. ImportRawClick runs a fixed chain of closing question, file, layout
 * and import, and a refusal at any of the first three ends it before the import touches the
 * document.
 */
#include "ui/raw_import_commands.h"

#include <optional>

#include "dialogs/raw_layout_dialog.h"
#include "document/image_document.h"
#include "document/raw_files.h"
#include "ui/command_action.h"
#include "ui/file_commands.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

const QString kAnyFileFilter = QStringLiteral("All files (*)|*");

}  // namespace

bool MaySaveInRawLayout(ImageDocument& doc, Prompts& prompts, QWidget* window) {
    if (!RawLayoutSizeChanged(doc)) return true;
    // RawSource is read without a check of its own, so this relies on RawLayoutSizeChanged being
    // true only for a picture that has one.
    const RawLayout& old = doc.Origin.RawSource->layout;
    const QString text =
        QStringLiteral(
            "This picture was imported as %1 x %2 and is now %3 x %4. Its file's %5 header "
            "bytes and %6 trailing bytes will be written as they were, and may still describe "
            "the old size.\r Save it anyway?\rNo and Cancel both leave the file as it is.")
            .arg(old.width)
            .arg(old.height)
            .arg(doc.ImageWidth())
            .arg(doc.ImageHeight())
            .arg(doc.Origin.RawSource->header.size())
            .arg(doc.Origin.RawSource->trailing.size());
    // Any answer but Yes counts as a refusal, so Cancel and No give the caller the same false.
    return prompts.question(window, text, QStringLiteral("Save image")) == Prompts::Answer::Yes;
}

RawImportCommands::RawImportCommands(ImageDocument& doc, Prompts& prompts, CommandRunner& runner,
                                     QWidget* window, FileCommands& files)
    : doc_(doc), prompts_(prompts), window_(window), files_(files) {
    importRaw_ = CreateMenuAction(window, "ImportRaw1", QStringLiteral("Import ra&w picture\u2026"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    // The handler holds this object's address, so the object must live as long as the menu item
    // can be triggered.
    ConnectCommand(importRaw_, runner, [this] { ImportRawClick(); });
}

RawLayoutDialog* RawImportCommands::LayoutDialog() {
    if (dialog_ == nullptr) dialog_ = new RawLayoutDialog(prompts_, window_);
    return dialog_;
}

void RawImportCommands::ImportRawClick() {
    // The picture on screen is given up only when the user agrees (or has nothing unsaved).
    if (!files_.FormClose()) return;
    if (!prompts_.openFile(window_, kAnyFileFilter, openDialog_)) return;
    const std::string path = ToStdString(openDialog_.FileName);
    const std::optional<RawLayout> layout = LayoutDialog()->Ask(path, doc_.PaletteColors());
    if (!layout) return;
    // The file is read whole through the layout before the document changes.
    ImportRawPicture(doc_, path, *layout);
    // Comes last because it reports a picture already in the document; if the import throws, this
    // call is not reached.
    files_.PictureTakenIn();
}

}  // namespace quarn
