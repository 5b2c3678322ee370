// Files dropped on the main window.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "ui/main_window.h"
#include "document/dropped_files.h"
#include "io/file_io.h"
#include "document/image_document.h"
#include "document/palette_file.h"
#include "widgets/command.h"

namespace quarn {

void Tfrm_Main::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Tfrm_Main::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    RunCommand(prompts, this, [this, &urls] { FilesDropped(urls); });
}

// A picture read this way is taken in as Load image takes it; a palette file changes the palette
// alone. The document (CurrentFile included) changes only once the reader has succeeded.
void Tfrm_Main::FilesDropped(const QList<QUrl>& urls) {
    if (urls.size() != 1) {
        prompts.message(this, QStringLiteral("Only one file"));
        return;
    }
    OpenDroppedFile(urls.front().toLocalFile());
}

// The path is used whole, however long; its text alone chooses the reader (ReaderForDroppedPath).
void Tfrm_Main::OpenDroppedFile(const QString& path) {
    const DroppedFileReader reader = ReaderForDroppedPath(path);
    switch (reader.kind) {
        case DroppedFileReader::Kind::Unknown:
            prompts.message(this, QStringLiteral("Invalid file type!"));
            return;
        case DroppedFileReader::Kind::Palette:
            ApplyChosenPaletteFile(doc, path);
            doc.CurrentFile = path;
            return;
        case DroppedFileReader::Kind::Picture:
            OpenPicture(doc, path, reader.format);
            doc.CurrentFile = path;
            PictureTakenIn();
            return;
    }
}

// The file named when the editor was started (the desktop's "Open with"), taken as a drop of that
// one file. A relative name is taken from the current folder. A file that is not there is named
// in a message before its type is looked at: a drop always brings an existing file, a typed or
// stale name may not, and "Invalid file type!" would hide why nothing opened.
void Tfrm_Main::OpenStartFiles(const QStringList& paths) {
    RunCommand(prompts, this, [this, &paths] {
        if (paths.isEmpty()) return;
        if (paths.size() != 1) {
            prompts.message(this, QStringLiteral("Only one file"));
            return;
        }
        const QFileInfo info(paths.front());
        if (!info.exists()) {
            prompts.message(
                this,
                QStringLiteral("Cannot open \"%1\": No such file").arg(DisplayName(paths.front())));
            return;
        }
        OpenDroppedFile(info.absoluteFilePath());
    });
}

}  // namespace quarn
