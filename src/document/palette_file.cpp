#include "document/palette_file.h"

#include <QFile>
#include <stdexcept>

#include "document/file_io.h"
#include "document/image_document.h"
#include "document/raw_format.h"

namespace {

// The first 768 bytes of the file, zero-filled past its end; false when it is not a regular file,
// cannot be opened or a read fails. Read-only on purpose: loading a palette must never need write
// access to it.
bool ReadPaletteBytes(const QString& path, PaletteFileBuffer& bytes) {
    QFile file(path);
    QString reason;  // a palette that cannot be read is skipped in silence
    if (!OpenForReading(file, reason)) return false;
    PaletteFileBuffer read{};
    qint64 filled = 0;
    while (filled < static_cast<qint64>(read.size())) {
        const qint64 got = file.read(reinterpret_cast<char*>(read.data()) + filled,
                                     static_cast<qint64>(read.size()) - filled);
        if (got < 0) return false;
        if (got == 0) break;  // end of a short file: the rest stays black
        filled += got;
    }
    bytes = read;
    return true;
}

}  // namespace

bool LoadPaletteFile(ImageDocument& doc, const QString& path,
                     std::array<PaletteEntry, 256>& target) {
    PaletteFileBuffer bytes;
    if (!ReadPaletteBytes(path, bytes)) return false;

    for (std::size_t i = 0; i < target.size(); ++i) {
        const std::uint8_t red = bytes[3 * i];
        const std::uint8_t green = bytes[3 * i + 1];
        const std::uint8_t blue = bytes[3 * i + 2];
        target[i] = PaletteEntry{red, green, blue, PackColor(red, green, blue)};
    }

    if (&target == &doc.PaletteEntries) {
        for (std::size_t i = 0; i < target.size(); ++i) doc.PaletteColors[i] = target[i].Color;
        doc.WorkBitmap.setPalette(doc.PaletteColors);
    }
    return true;
}

void CapturePalette(ImageDocument& doc) {
    const Palette& source = doc.WorkBitmap.palette();
    for (std::size_t i = 0; i < source.size(); ++i) {
        doc.PaletteEntries[i] = PaletteEntry::FromColor(source[i]);
        doc.PaletteColors[i] = doc.PaletteEntries[i].Color;
    }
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
