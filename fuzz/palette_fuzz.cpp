// Fuzzes the palette file reader: LoadPaletteFile into the document's own palette. A non-empty
// file must give the first 768 bytes as 256 entries (black past a short file's end), installed
// alike in PaletteEntries, PaletteColors and WorkBitmap's palette, with zero top bytes. An empty
// file must be refused with a reason, changing nothing; LoadChosenPaletteFile must turn that into
// an EditorError with a message.
#include <cstdio>

#include "core/errors.h"
#include "document/image_document.h"
#include "document/palette_file.h"
#include "fuzz_support.h"

using namespace quarn;

namespace {

constexpr PackedColor kOldColor = 0x123456;

void HoldOldPalette(ImageDocument& doc) {
    Palette old;
    old.fill(kOldColor);
    doc.InstallPalette(old);
}

bool PaletteUnchanged(const ImageDocument& doc) {
    for (std::size_t i = 0; i < 256; ++i)
        if (doc.PaletteEntries()[i].Color != kOldColor || doc.PaletteColors()[i] != kOldColor ||
            doc.WorkBitmap().palette()[i] != kOldColor)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzInputFile input;
    static ImageDocument doc;
    HoldOldPalette(doc);
    const QString& path = input.hold(data, size);
    try {
        QString whyNot;
        const bool loaded = LoadPaletteFile(doc, path, &whyNot);
        if (!loaded) {
            CheckRefusalMessage(whyNot);
            if (size != 0) Finding("a non-empty palette file was refused");
            if (!PaletteUnchanged(doc)) Finding("a refused palette file changed the palette");
            try {
                LoadChosenPaletteFile(doc, path);
                Finding("LoadChosenPaletteFile took a file LoadPaletteFile refused");
            } catch (const EditorError& e) {
                CheckRefusalMessage(e.message());
            }
            if (!PaletteUnchanged(doc)) Finding("a refused palette file changed the palette");
            return 0;
        }
        if (size == 0) Finding("an empty palette file was taken");
        for (std::size_t i = 0; i < 256; ++i) {
            auto byteAt = [&](std::size_t k) -> int { return k < size ? data[k] : 0; };
            const PackedColor want = PackColor(byteAt(3 * i), byteAt(3 * i + 1), byteAt(3 * i + 2));
            const PaletteEntry& entry = doc.PaletteEntries()[i];
            if (entry.Color != want || entry.Red != RedOf(want) || entry.Green != GreenOf(want) ||
                entry.Blue != BlueOf(want))
                Finding("a palette entry is not the file's bytes");
            if (doc.PaletteColors()[i] != want || doc.WorkBitmap().palette()[i] != want)
                Finding("the palette's three copies disagree");
        }
    } catch (const EditorError& e) {
        std::fprintf(stderr, "EditorError: %s\n", e.what());
        Finding("LoadPaletteFile threw instead of returning false");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        Finding("an exception other than EditorError escaped the palette reader");
    } catch (...) {
        Finding("a non-standard exception escaped the palette reader");
    }
    return 0;
}
