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

// The palette's 6-bit state := sixBit, its other facts kept.
void SetSixBitState(ImageDocument& doc, bool sixBit) {
    if (doc.PaletteSixBit() == sixBit) return;
    PaletteExtent info = doc.PaletteInfo();
    info.sixBit = sixBit;
    doc.SetPaletteInfo(std::move(info));
}

}  // namespace

bool ReadPaletteFile(const QString& path, PaletteEntries256& target, QString* whyNot) {
    PaletteFileBuffer bytes;
    QString reason;
    if (!ReadPaletteBytes(path, bytes, reason)) {
        if (whyNot) *whyNot = reason;
        return false;
    }
    const Palette read = PaletteFromRgbBytes(bytes);
    for (std::size_t i = 0; i < target.size(); ++i) target[i] = PaletteEntry::FromColor(read[i]);
    return true;
}

void ReadChosenPaletteFile(const QString& path, PaletteEntries256& target) {
    QString reason;
    if (!ReadPaletteFile(path, target, &reason)) {
        throw EditorError(
            QStringLiteral("Cannot load the palette \"%1\": %2.").arg(DisplayName(path), reason));
    }
}

bool LoadPaletteFile(ImageDocument& doc, const QString& path, QString* whyNot) {
    PaletteEntries256 entries{};
    if (!ReadPaletteFile(path, entries, whyNot)) return false;
    doc.BeginChanges();
    doc.InstallPalette(entries);
    // The stock and the New Image palettes are 8-bit files.
    SetSixBitState(doc, false);
    doc.EndChanges();
    return true;
}

void LoadChosenPaletteFile(ImageDocument& doc, const QString& path) {
    InstallPaletteFile(doc, quarn::ReadPaletteFile(path));
}

void InstallPaletteFile(ImageDocument& doc, const PaletteFile& palette) {
    doc.BeginChanges();
    doc.InstallPalette(palette.colors);
    SetSixBitState(doc, palette.sixBit);
    doc.EndChanges();
}

PaletteFile DocumentPaletteFile(const ImageDocument& doc) {
    PaletteFile palette;
    palette.colors = doc.PaletteColors();
    palette.sixBit = doc.PaletteSixBit();
    return palette;
}

void ApplyPaletteFileAt(ImageDocument& doc, const QString& path, std::int64_t offset) {
    InstallPaletteFile(doc, ReadPaletteFileAt(path, offset));
}

void SetPaletteSixBit(ImageDocument& doc, bool sixBit) {
    if (sixBit == doc.PaletteSixBit()) return;
    Palette colors = doc.PaletteColors();
    for (PackedColor& c : colors) {
        const int rgb[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
        int out[3];
        for (int k = 0; k < 3; ++k) {
            if (sixBit && rgb[k] > 63) {
                throw EditorError(QStringLiteral(
                    "This palette has components above 63: it cannot be a 6-bit palette."));
            }
            out[k] = sixBit ? ExpandSixBit(rgb[k]) : ReduceToSixBit(rgb[k]);
        }
        c = PackColor(out[0], out[1], out[2]);
    }
    doc.BeginChanges();
    doc.InstallPalette(colors);
    SetSixBitState(doc, sixBit);
    doc.EndChanges();
}

void ApplyChosenPaletteFile(ImageDocument& doc, const QString& path) {
    LoadChosenPaletteFile(doc, path);
}

void CapturePalette(ImageDocument& doc) {
    const Palette colors = doc.WorkBitmap().palette();
    doc.InstallPalette(colors);
}

void ApplyPaletteFile(ImageDocument& doc, const QString& path) {
    LoadPaletteFile(doc, path);
}

void PackPalette(const ImageDocument& doc, PaletteFileBuffer& buffer) {
    const PaletteEntries256 entries = doc.PaletteEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        buffer[3 * i] = entries[i].Red;
        buffer[3 * i + 1] = entries[i].Green;
        buffer[3 * i + 2] = entries[i].Blue;
    }
}

void SavePaletteFile(const ImageDocument& doc, const QString& path) {
    PaletteForm form = PaletteForm::Plain;
    if (path.endsWith(QStringLiteral(".gpl"), Qt::CaseInsensitive)) form = PaletteForm::Gimp;
    if (path.endsWith(QStringLiteral(".act"), Qt::CaseInsensitive)) form = PaletteForm::Act;
    SavePaletteFile(doc, path, form);
}

void SavePaletteFile(const ImageDocument& doc, const QString& path, PaletteForm form) {
    const std::vector<std::uint8_t> bytes = WritePalette(DocumentPaletteFile(doc), form);
    WriteFileAtomically(path, bytes.data(), bytes.size());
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
