// The file commands of the main window: New image, Load image, Save image, Close image, Exit and
// the closing question.

#include "ui/file_commands.h"

#include <QScrollBar>
#include <QWidget>
#include <optional>
#include <utility>

#include "dialogs/new_image_dialog.h"
#include "document/image_document.h"
#include "document/menu_state.h"
#include "document/picture_formats.h"
#include "document/undo_history.h"
#include "formats/raw_format.h"
#include "operations/new_image.h"
#include "ui/command_action.h"
#include "ui/image_view.h"
#include "ui/raw_import_commands.h"
#include "ui/replace_question.h"
#include "widgets/command.h"
#include "widgets/prompts.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

const QString kLoadImageFilter = QStringLiteral(
    "Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|BMP Images|*.bmp|JPEG Images|*.jpg;*.jpeg|"
    "GIF Images|*.gif|PNG Images|*.png|PCX Images|*.pcx");
const QString kSaveImageFilter = QStringLiteral(
    "Quarn1 Images (*.kiv, *.raw)|*.kiv;*.raw|Bitmaps (*.bmp)|*.bmp|"
    "Jpeg Images (*.jpg, *.jpeg)|*.jpg;*.jpeg|Gif Images(*.gif)|*.gif|PNG Images(*.png)|*.png|"
    "PCX Images(*.pcx)|*.pcx|");

const QString kClosingQuestion = QStringLiteral(
    "Your image will be lost!\r Do you want to save it first?\r"
    "No: go on without saving. Cancel: go back to the picture.");
const QString kClosingCaption = QStringLiteral("Are you sure?");

}  // namespace

FileCommands::FileCommands(Wiring wiring) : wiring_(std::move(wiring)), doc_(wiring_.doc) {
    QWidget* const window = wiring_.window;
    const auto item = [this, window](const char* name, const QString& caption,
                                     const QKeySequence& shortcut,
                                     void (FileCommands::*handler)()) {
        QAction* action = CreateMenuAction(window, name, caption, shortcut);
        ConnectCommand(action, wiring_.runner, [this, handler] { (this->*handler)(); });
        return action;
    };
    const auto ctrl = [](Qt::Key key) { return QKeySequence(Qt::CTRL | key); };
    newImage_ = item("Newimage1", QStringLiteral("&New image"), ctrl(Qt::Key_N),
                     &FileCommands::Newimage1Click);
    loadImage_ = item("Loadfile1", QStringLiteral("&Load image"), ctrl(Qt::Key_L),
                      &FileCommands::Loadfile1Click);
    save_ = item("Save1", QStringLiteral("&Save"), ctrl(Qt::Key_S), &FileCommands::Save1Click);
    saveImage_ = item("Saveas1", QStringLiteral("Save im&age\u2026"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &FileCommands::Saveas1Click);
    closeImage_ =
        item("Closeimage1", QStringLiteral("&Close image"), {}, &FileCommands::Closeimage1Click);
    exit_ = item("Exit1", QStringLiteral("&Exit"), ctrl(Qt::Key_Q), &FileCommands::Exit1Click);
}

Tfrm_New* FileCommands::frm_New() {
    if (newImageDialog_ == nullptr)
        newImageDialog_ = new Tfrm_New(doc_, wiring_.prompts, wiring_.window);
    return newImageDialog_;
}

bool FileCommands::FormClose() {
    return MayReplacePicture();
}

bool FileCommands::MayReplacePicture() {
    if (!ClosingQuestionNeeded(doc_)) return true;
    switch (wiring_.prompts.question(wiring_.window, kClosingQuestion, kClosingCaption)) {
        case Prompts::Answer::Yes:
            // A save that is cancelled or fails (its error shown) leaves ImageSaved() false.
            wiring_.runner.Run([this] { Saveas1Click(); });
            return doc_.ImageSaved();
        case Prompts::Answer::No:
            return true;
        case Prompts::Answer::Cancel:
            break;
    }
    return false;
}

// The question comes before the open dialog, as in other desktop editors: the picture is given up
// only once another one has been read in its place, so "No" followed by a cancelled dialog or a
// refused file still leaves it as it was.
void FileCommands::Loadfile1Click() {
    if (!MayReplacePicture()) return;
    if (!wiring_.prompts.openFile(wiring_.window, kLoadImageFilter, wiring_.openDialog)) return;
    const DialogTarget target =
        TargetOfDialogAnswer(DialogUse::OpenPicture, ToStdString(wiring_.openDialog.FileName),
                             wiring_.openDialog.FilterIndex);
    if (target.entry == nullptr) return;
    // The readers put WorkBitmap in 8-bit indexed form themselves, once the file has been read
    // and accepted: a refused file leaves the picture, the view and the menus exactly as they were.
    OpenPicture(doc_, target.path, target.entry->format);
    doc_.CurrentFile = target.path;
    PictureTakenIn();
}

void FileCommands::PictureTakenIn() {
    // A picture taken in starts a history of its own: nothing to undo, nothing to redo.
    doc_.History().TakeBase(doc_);
    doc_.MarkSaved();
    wiring_.view->show();
    doc_.WorkCanvas.setBrushIndex(doc_.Tools.CurrentColorIndex);
    doc_.WorkCanvas.setPenIndex(doc_.Tools.CurrentColorIndex);
    if (!doc_.CurrentFile.empty()) wiring_.pictureFileUsed(doc_.CurrentFile);
}

// Writes the picture back to the file it came from, in that file's format and layout, with no
// dialog; a picture with no such file, or one its format cannot hold as it is, is saved as
// "Save image" saves it.
void FileCommands::Save1Click() {
    const std::optional<PictureFormat> format = WriteBackFormat(doc_);
    if (!format) {
        Saveas1Click();
        return;
    }
    WritePicture(doc_.CurrentFile, *format);
}

// The dialog opens on the current file (its folder, name and format) when there is one. A save
// that is refused (a folder the user may not write) leaves the dialog's memory on the last file
// that worked, so the next dialog does not open where writing failed.
void FileCommands::Saveas1Click() {
    doc_.ForgetSaved();
    FileDialogState& dialog = wiring_.saveDialog;
    const FileDialogState worked = dialog;
    if (!doc_.CurrentFile.empty()) {
        dialog.FileName = ToQString(doc_.CurrentFile);
        if (doc_.CurrentFormat) dialog.FilterIndex = FormatEntry(*doc_.CurrentFormat).filterIndex;
    }
    if (!wiring_.prompts.saveFile(wiring_.window, kSaveImageFilter, dialog)) {
        dialog = worked;
        return;
    }
    const DialogTarget target = TargetOfDialogAnswer(
        DialogUse::SavePicture, ToStdString(dialog.FileName), dialog.FilterIndex);
    if (target.entry == nullptr) return;
    if (!MayReplaceCompleted(wiring_.prompts, wiring_.window, dialog.FileName, target.path,
                             QStringLiteral("Save image")))
        return;
    try {
        WritePicture(target.path, target.entry->format);
    } catch (...) {
        dialog = worked;
        throw;
    }
}

void FileCommands::WritePicture(const std::string& path, PictureFormat format) {
    if (format == PictureFormat::Raw) {
        // A raw import is written back in its own layout, whatever its size.
        if (!MaySaveInRawLayout(doc_, wiring_.prompts, wiring_.window)) return;
        // A raw file of this width holds a fixed number of rows: say what a taller picture
        // loses before anything is written.
        const int cut =
            doc_.Origin.RawSource ? 0 : RawRowsCut(doc_.ImageWidth(), doc_.ImageHeight());
        if (cut > 0) {
            const QString text =
                QStringLiteral(
                    "A raw picture %1 pixels wide holds %2 rows: the bottom %3 rows of "
                    "this picture will not be saved.\r Save it anyway?\r"
                    "No and Cancel both leave the file as it is.")
                    .arg(doc_.ImageWidth())
                    .arg(doc_.ImageHeight() - cut)
                    .arg(cut);
            if (wiring_.prompts.question(wiring_.window, text, QStringLiteral("Save image")) !=
                Prompts::Answer::Yes)
                return;
        }
    }
    // Every writer throws, writing nothing, when the picture cannot be saved.
    SavePicture(doc_, path, format);
    doc_.MarkSaved();
    wiring_.pictureFileUsed(doc_.CurrentFile);
}

void FileCommands::Closeimage1Click() {
    if (!MayReplacePicture()) return;
    doc_.ClosePicture();
    doc_.CurrentFile.clear();
    doc_.CurrentFormat.reset();
    wiring_.view->hide();
    // The bars belong to the view: nothing is left to scroll.
    wiring_.view->horizontalBar()->hide();
    wiring_.view->verticalBar()->hide();
    // Both canvases keep black as their brush colour afterwards.
    const Rect whole{0, 0, wiring_.view->width(), wiring_.view->height()};
    ScreenView& screen = wiring_.view->screen();
    screen.ViewCanvas.setBrushColor(kBlack);
    screen.ViewCanvas.fillRect(whole);
    screen.ViewShowsPicture = false;
    doc_.WorkCanvas.setBrushColor(kBlack);
    doc_.WorkCanvas.fillRect(whole);
    wiring_.view->viewChanged();
    doc_.History().TakeBase(doc_);
}

void FileCommands::Exit1Click() {
    wiring_.window->close();
}

// Unsaved changes are asked about before the New Image dialog opens, as for Load image.
void FileCommands::Newimage1Click() {
    if (!MayReplacePicture()) return;
    const std::optional<NewImageChoice> choice = frm_New()->Ask();
    if (!choice) return;
    wiring_.view->show();
    BuildNewImage(doc_, *choice);
    doc_.CurrentFile.clear();
    doc_.CurrentFormat.reset();
    doc_.History().TakeBase(doc_);
    // The swatch follows CurrentColorIndex, which the new picture set back to 0.
    wiring_.showCurrentColor();
}

}  // namespace quarn
