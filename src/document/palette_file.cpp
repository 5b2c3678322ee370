#include "document/palette_file.h"

#include <QFile>
#include <stdexcept>

#include "core/errors.h"
#include "core/palette_bytes.h"
#include "document/image_document.h"
#include "formats/raw_format.h"
#include "io/file_io.h"
#include "io/file_names.h"

namespace quarn {

namespace {

// The first 768 bytes of the file, zero-filled past its end; false with the reason when it is not
// a regular file, cannot be opened, is empty or a read fails. Read-only on purpose: loading a
// palette must never need write access to it.
bool ReadPaletteBytes(const QString& path, PaletteFileBuffer& bytes, QString& reason) {
    QFile file(path);
    if (!OpenForReading(file, reason)) return false;
    if (file.size() == 0) {
        // An empty file holds no palette: taking it as 256 blacks would blank the picture.
        reason = QStringLiteral("The file is empty");
        return false;
    }
    PaletteFileBuffer read{};
    qint64 filled = 0;
    while (filled < static_cast<qint64>(read.size())) {
        const qint64 got = file.read(reinterpret_cast<char*>(read.data()) + filled,
                                     static_cast<qint64>(read.size()) - filled);
        if (got < 0) {
            reason = file.errorString();
            return false;
        }
        if (got == 0) break;  // end of a short file: the rest stays black
        filled += got;
    }
    bytes = read;
    return true;
}

}  // namespace

bool LoadPaletteFile(ImageDocument& doc, const QString& path, std::array<PaletteEntry, 256>& target,
                     QString* whyNot) {
    PaletteFileBuffer bytes;
    QString reason;
    if (!ReadPaletteBytes(path, bytes, reason)) {
        if (whyNot) *whyNot = reason;
        return false;
    }

    const Palette read = PaletteFromRgbBytes(bytes);
    for (std::size_t i = 0; i < target.size(); ++i) target[i] = PaletteEntry::FromColor(read[i]);

    if (&target == &doc.PaletteEntries) {
        Palette colors;
        for (std::size_t i = 0; i < target.size(); ++i) colors[i] = target[i].Color;
        doc.InstallPalette(colors);
    }
    return true;
}

void LoadChosenPaletteFile(ImageDocument& doc, const QString& path,
                           std::array<PaletteEntry, 256>& target) {
    QString reason;
    if (!LoadPaletteFile(doc, path, target, &reason)) {
        throw EditorError(
            QStringLiteral("Cannot load the palette \"%1\": %2.").arg(DisplayName(path), reason));
    }
}

void ApplyChosenPaletteFile(ImageDocument& doc, const QString& path) {
    LoadChosenPaletteFile(doc, path, doc.PaletteEntries);
    doc.RefreshPalettePanel();
    doc.RenderPixels(doc.Pixels);
    doc.PresentImage();
}

void CapturePalette(ImageDocument& doc) {
    const Palette colors = doc.WorkBitmap.palette();
    doc.InstallPalette(colors);
}

void ApplyPaletteFile(ImageDocument& doc, const QString& path) {
    LoadPaletteFile(doc, path, doc.PaletteEntries);
    doc.RefreshPalettePanel();
    doc.RenderPixels(doc.Pixels);
    doc.PresentImage();
}

void PackPalette(const ImageDocument& doc, PaletteFileBuffer& buffer) {
    for (std::size_t i = 0; i < doc.PaletteEntries.size(); ++i) {
        buffer[3 * i] = doc.PaletteEntries[i].Red;
        buffer[3 * i + 1] = doc.PaletteEntries[i].Green;
        buffer[3 * i + 2] = doc.PaletteEntries[i].Blue;
    }
}

void SavePaletteFile(const ImageDocument& doc, const QString& path) {
    PaletteFileBuffer buffer{};
    PackPalette(doc, buffer);
    WriteFileAtomically(path, buffer.data(), buffer.size());
}

QString SavePaletteAsPal(const ImageDocument& doc, const QString& path) {
    const QString completed = CompleteExtension(path, QStringLiteral(".pal"));
    SavePaletteFile(doc, completed);
    return completed;
}

QString StockPalettePath(const ImageDocument& doc, int game) {
    switch (game) {
        case 1:
            return doc.ProgramDir + QStringLiteral("Quarn1.dat");
        case 2:
            return doc.ProgramDir + QStringLiteral("Quarn2.dat");
        default:
            throw std::invalid_argument("stock palettes exist for games 1 and 2 only");
    }
}

}  // namespace quarn
