/*
 * Moves palettes between files and the document, carrying the colours and the 6-bit state
 * together. Loading reads the source completely, then installs both parts within one ChangeBatch.
 * Saving takes both from the document, encodes them in memory and hands the bytes to an atomic
 * write.
 */
#include "document/palette_file.h"

#include <stdexcept>

#include "core/errors.h"
#include "core/text.h"
#include "document/image_document.h"
#include "io/data_folder.h"
#include "io/file_io.h"
#include "io/file_names.h"

namespace quarn {

namespace {

// The palette's 6-bit state := sixBit, its other facts kept.
void SetSixBitState(ImageDocument& doc, bool sixBit) {
    if (doc.PaletteSixBit() == sixBit) return;
    PaletteExtent info = doc.PaletteInfo();
    info.sixBit = sixBit;
    doc.SetPaletteInfo(std::move(info));
}

}  // namespace

PaletteSource LoadPaletteSource(ImageDocument& doc, const PaletteSource& source) {
    // Reading comes before installing, so a throw here leaves the document untouched.
    const PaletteFile palette = ReadPaletteSource(source);
    InstallPaletteFile(doc, palette);
    return SourceOfPalette(source.path, palette);
}

bool LoadPaletteIfReadable(ImageDocument& doc, const PaletteSource& source) {
    // Only EditorError becomes false; an exception of another type still reaches the caller.
    try {
        LoadPaletteSource(doc, source);
        return true;
    } catch (const EditorError&) {
        return false;
    }
}

PaletteSource ApplyChosenPaletteFile(ImageDocument& doc, const std::string& path) {
    return LoadPaletteSource(doc, PaletteSource{path});
}

void InstallPaletteFile(ImageDocument& doc, const PaletteFile& palette) {
    const ChangeBatch batch(doc);
    doc.InstallPalette(palette.colors);
    SetSixBitState(doc, palette.sixBit);
}

PaletteFile DocumentPaletteFile(const ImageDocument& doc) {
    PaletteFile palette;
    palette.colors = doc.PaletteColors();
    palette.sixBit = doc.PaletteSixBit();
    return palette;
}

void SetPaletteSixBit(ImageDocument& doc, bool sixBit) {
    // Converting twice would spoil the colours: components already expanded would be expanded
    // again, or refused once above 63.
    if (sixBit == doc.PaletteSixBit()) return;
    Palette colors = doc.PaletteColors();
    for (PackedColor& c : colors) {
        const int rgb[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
        int out[3];
        for (int k = 0; k < 3; ++k) {
            // 63 passes and 64 throws. Earlier entries may be converted by then, but only in the
            // local copy, so the document keeps its palette.
            if (sixBit && rgb[k] > 63) {
                throw EditorError(
                    "This palette has components above 63: it cannot be a 6-bit palette.");
            }
            out[k] = sixBit ? ExpandSixBit(rgb[k]) : ReduceToSixBit(rgb[k]);
        }
        c = PackColor(out[0], out[1], out[2]);
    }
    const ChangeBatch batch(doc);
    doc.InstallPalette(colors);
    SetSixBitState(doc, sixBit);
}

void SavePaletteFile(const ImageDocument& doc, const std::string& path) {
    PaletteForm form = PaletteForm::Plain;
    if (EndsWithNoCase(path, ".gpl")) form = PaletteForm::Gimp;
    if (EndsWithNoCase(path, ".act")) form = PaletteForm::Act;
    SavePaletteFile(doc, path, form);
}

void SavePaletteFile(const ImageDocument& doc, const std::string& path, PaletteForm form) {
    const std::vector<std::uint8_t> bytes = WritePalette(DocumentPaletteFile(doc), form);
    WriteFileAtomically(path, bytes.data(), bytes.size());
}

std::string SavePaletteAsPal(const ImageDocument& doc, const std::string& path) {
    // The completed name also picks the form: "x" becomes "x.pal" and is written plain, while
    // "x.act" keeps its extension and is written as ACT.
    const std::string completed = CompleteExtension(path, ".pal");
    SavePaletteFile(doc, completed);
    return completed;
}

std::string StockPalettePath(const ImageDocument& doc, int game) {
    switch (game) {
        case 1:
            // The name is joined without a separator, so DataFolder's result has to end with one.
            return DataFolder(doc.ProgramDir) + "Quarn1.dat";
        case 2:
            return DataFolder(doc.ProgramDir) + "Quarn2.dat";
        default:
            throw std::invalid_argument("stock palettes exist for games 1 and 2 only");
    }
}

}  // namespace quarn
