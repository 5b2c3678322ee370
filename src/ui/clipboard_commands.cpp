// Copy Image, Paste Image, dropped files and the files named at start.

#include "ui/clipboard_commands.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <utility>

#include "document/dropped_files.h"
#include "document/image_document.h"
#include "document/palette_file.h"
#include "document/picture_formats.h"
#include "formats/clipboard_picture.h"
#include "io/file_io.h"
#include "ui/command_action.h"
#include "widgets/command.h"
#include "widgets/prompts.h"

namespace quarn {

ClipboardCommands::ClipboardCommands(Wiring wiring)
    : doc_(wiring.doc),
      prompts_(wiring.prompts),
      parent_(wiring.parent),
      pictureTakenIn_(std::move(wiring.pictureTakenIn)),
      mayReplacePicture_(std::move(wiring.mayReplacePicture)),
      applyMenuRule_(std::move(wiring.applyMenuRule)),
      paletteFileUsed_(std::move(wiring.paletteFileUsed)) {}

void ClipboardCommands::ConnectActions(QAction* copyImage, QAction* pasteImage) {
    ConnectCommand(copyImage, prompts_, parent_, [this] { CopyImage1Click(); });
    ConnectCommand(pasteImage, prompts_, parent_, [this] { PasteImage1Click(); });
}

// Offers the picture twice: a standard image for other programs, and our own form with the exact
// indices and palette for this editor. The document is not changed.
void ClipboardCommands::CopyImage1Click() {
    if (doc_.WorkBitmap().isEmpty()) return;
    auto data = std::make_unique<QMimeData>();
    data->setImageData(ClipboardImageOf(doc_.WorkBitmap(), doc_.TransparentIndex()));
    if (doc_.WorkBitmap().isIndexed()) {
        const std::vector<std::uint8_t> bytes = EncodeClipboardPicture(doc_.WorkBitmap());
        data->setData(kClipboardPictureMimeType,
                      QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                 static_cast<qsizetype>(bytes.size())));
    }
    QGuiApplication::clipboard()->setMimeData(data.release());
}

// Our own form first, since it keeps every index; else any image another program offers. The
// picture is read and checked whole before the document changes, and unsaved changes are asked
// about only once there is a picture to put in their place.
void ClipboardCommands::PasteImage1Click() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    Bitmap picture;
    if (std::optional<Bitmap> own = OwnClipboardPicture(data)) {
        picture = std::move(*own);
    } else if (data && data->hasImage()) {
        picture = PictureFromClipboardImage(qvariant_cast<QImage>(data->imageData()));
    } else {
        prompts_.message(parent_, QStringLiteral("Unknown Clipboard format"));
        return;
    }
    if (!mayReplacePicture_()) return;
    // The paste is one undo step: Undo brings back the picture before it, size and palette too.
    doc_.History().PrepareStep(doc_);
    doc_.ReplacePicture(std::move(picture));
    doc_.History().Push(doc_);
    doc_.ForgetPictureOrigin();
    // The pasted picture has no file yet: it is an unsaved change until it is saved.
    doc_.CurrentFile.clear();
    doc_.Changed(DocumentChanges::OfFile());
    applyMenuRule_(MenuEvent::PicturePasted);
}

// A picture read this way is taken in as Load image takes it; a palette file changes the palette
// alone and enables Save palette, as Load palette does. The document (CurrentFile included)
// changes only once the reader has succeeded.
void ClipboardCommands::FilesDropped(const QList<QUrl>& urls) {
    if (urls.size() != 1) {
        prompts_.message(parent_, QStringLiteral("Only one file"));
        return;
    }
    OpenDroppedFile(urls.front().toLocalFile());
}

// The path is used whole, however long; its text alone chooses the reader (ReaderForDroppedPath).
void ClipboardCommands::OpenDroppedFile(const QString& path) {
    const DroppedFileReader reader = ReaderForDroppedPath(path);
    switch (reader.kind) {
        case DroppedFileReader::Kind::Unknown:
            prompts_.message(parent_, QStringLiteral("Invalid file type!"));
            return;
        case DroppedFileReader::Kind::Palette:
            // CurrentFile stays the picture's: the title names the picture, not the palette.
            paletteFileUsed_(ApplyChosenPaletteFile(doc_, path));
            applyMenuRule_(MenuEvent::PaletteChanged);
            return;
        case DroppedFileReader::Kind::Picture:
            // A palette file changes no picture; a picture replaces it, so unsaved changes are
            // asked about first.
            if (!mayReplacePicture_()) return;
            OpenPicture(doc_, path, reader.format);
            doc_.CurrentFile = path;
            pictureTakenIn_();
            return;
    }
}

// The file named when the editor was started (the desktop's "Open with"), taken as a drop of that
// one file. A relative name is taken from the current folder. A file that is not there is named
// in a message before its type is looked at: a drop always brings an existing file, a typed or
// stale name may not, and "Invalid file type!" would hide why nothing opened.
void ClipboardCommands::OpenStartFiles(const QStringList& paths) {
    RunCommand(prompts_, parent_, [this, &paths] {
        if (paths.isEmpty()) return;
        if (paths.size() != 1) {
            prompts_.message(parent_, QStringLiteral("Only one file"));
            return;
        }
        const QFileInfo info(paths.front());
        if (!info.exists()) {
            prompts_.message(
                parent_,
                QStringLiteral("Cannot open \"%1\": No such file").arg(DisplayName(paths.front())));
            return;
        }
        OpenDroppedFile(info.absoluteFilePath());
    });
}

}  // namespace quarn
