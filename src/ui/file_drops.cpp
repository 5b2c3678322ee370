// Files dropped on the main window and the files named when the editor was started: the file
// commands' other way in.

#include <QFileInfo>
#include <QUrl>

#include "document/dropped_files.h"
#include "document/image_document.h"
#include "document/palette_file.h"
#include "document/picture_formats.h"
#include "io/file_io.h"
#include "ui/file_commands.h"
#include "widgets/command.h"
#include "widgets/prompts.h"
#include "widgets/std_text.h"

namespace quarn {

// A picture read this way is taken in as Load image takes it; a palette file changes the palette
// alone, as Load palette does. The document (CurrentFile included) changes only once the reader
// has succeeded.
void FileCommands::FilesDropped(const QList<QUrl>& urls) {
    if (urls.size() != 1) {
        wiring_.prompts.message(wiring_.window, QStringLiteral("Only one file"));
        return;
    }
    OpenDroppedFile(urls.front().toLocalFile());
}

// The path is used whole, however long; its text alone chooses the reader (ReaderForDroppedPath).
void FileCommands::OpenDroppedFile(const QString& path) {
    const std::string file = ToStdString(path);
    const DroppedFileReader reader = ReaderForDroppedPath(file);
    switch (reader.kind) {
        case DroppedFileReader::Kind::Unknown:
            wiring_.prompts.message(wiring_.window, QStringLiteral("Invalid file type!"));
            return;
        case DroppedFileReader::Kind::Palette:
            // CurrentFile stays the picture's: the title names the picture, not the palette.
            wiring_.paletteFileUsed(ApplyChosenPaletteFile(doc_, file));
            return;
        case DroppedFileReader::Kind::Picture:
            // A palette file changes no picture; a picture replaces it, so unsaved changes are
            // asked about first.
            if (!MayReplacePicture()) return;
            OpenPicture(doc_, file, reader.format);
            doc_.CurrentFile = file;
            PictureTakenIn();
            return;
    }
}

// The file named when the editor was started (the desktop's "Open with"), taken as a drop of that
// one file. A relative name is taken from the current folder. A file that is not there is named
// in a message before its type is looked at: a drop always brings an existing file, a typed or
// stale name may not, and "Invalid file type!" would hide why nothing opened.
void FileCommands::OpenStartFiles(const QStringList& paths) {
    wiring_.runner.Run([this, &paths] {
        if (paths.isEmpty()) return;
        if (paths.size() != 1) {
            wiring_.prompts.message(wiring_.window, QStringLiteral("Only one file"));
            return;
        }
        const QFileInfo info(paths.front());
        if (!info.exists()) {
            wiring_.prompts.message(wiring_.window,
                                    QStringLiteral("Cannot open \"%1\": No such file")
                                        .arg(ToQString(DisplayName(ToStdString(paths.front())))));
            return;
        }
        OpenDroppedFile(info.absoluteFilePath());
    });
}

}  // namespace quarn
