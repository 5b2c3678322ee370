// Files dropped on the main window.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/main_window.h"
#include "document/dropped_files.h"
#include "document/image_document.h"
#include "document/palette_file.h"
#include "widgets/command.h"

void Tfrm_Main::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Tfrm_Main::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    RunCommand(prompts, this, [this, &urls] { FilesDropped(urls); });
}

// The path is used whole, however long. A picture read this way is taken in as Load image takes
// it; a palette file changes the palette alone. The document (CurrentFile included) changes only
// once the reader has succeeded.
void Tfrm_Main::FilesDropped(const QList<QUrl>& urls) {
    if (urls.size() != 1) {
        prompts.message(this, QStringLiteral("Only one file"));
        return;
    }
    const QString path = urls.front().toLocalFile();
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
