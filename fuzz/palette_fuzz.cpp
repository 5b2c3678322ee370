// Fuzzes loading a palette file into the document, as Load palette, a drop, a stock palette, New
// Image and the palette remembered from the last run all do: LoadPaletteSource. A file it takes
// must give exactly what the content reader gives for the same bytes (colours and 6-bit state),
// installed alike in PaletteEntries, PaletteColors and WorkBitmap's palette; the source it returns
// must read the very same palette again (the next start). A file it refuses must be refused with a
// message, changing nothing, and LoadPaletteIfReadable must agree.
#include <cstdio>
#include <optional>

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
    const std::string& path = input.hold(data, size);
    std::optional<PaletteFile> expected;
    try {
        expected = ReadPaletteBytes({data, size}, "input");
    } catch (const EditorError&) {
    }
    try {
        PaletteSource used;
        try {
            used = LoadPaletteSource(doc, PaletteSource{path});
        } catch (const EditorError& e) {
            CheckRefusalMessage(e.message());
            if (expected) Finding("a palette the content reader takes was refused");
            if (!PaletteUnchanged(doc)) Finding("a refused palette file changed the palette");
            if (LoadPaletteIfReadable(doc, PaletteSource{path}))
                Finding("LoadPaletteIfReadable took a file LoadPaletteSource refused");
            if (!PaletteUnchanged(doc)) Finding("a refused palette file changed the palette");
            return 0;
        }
        if (!expected) Finding("a palette the content reader refuses was taken");
        if (doc.PaletteColors() != expected->colors || doc.PaletteSixBit() != expected->sixBit)
            Finding("the document's palette is not what the content reader reads");
        for (std::size_t i = 0; i < 256; ++i) {
            const PaletteEntry entry = doc.PaletteEntryAt(static_cast<int>(i));
            const PackedColor want = expected->colors[i];
            if (entry.Color != want || entry.Red != RedOf(want) || entry.Green != GreenOf(want) ||
                entry.Blue != BlueOf(want) || doc.WorkBitmap().palette()[i] != want)
                Finding("the palette's three copies disagree");
        }
        const PaletteFile again = ReadPaletteSource(used);
        if (again.colors != expected->colors || again.sixBit != expected->sixBit)
            Finding("the source a load returns reads another palette");
    } catch (const EditorError& e) {
        std::fprintf(stderr, "EditorError: %s\n", e.what());
        Finding("a palette read again from its source was refused");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        Finding("an exception other than EditorError escaped the palette reader");
    } catch (...) {
        Finding("a non-standard exception escaped the palette reader");
    }
    return 0;
}
