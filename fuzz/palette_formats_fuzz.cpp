// Fuzzes the palette readers of every form: ReadPaletteBytes on the bytes in memory and
// ReadPaletteFile on the same bytes as a file must agree. A palette read must have 1 to 256
// entries, black entries from its count on, zero top bytes, a transparent index only for .act, and
// come back unchanged through every writer and its reader. A file of no known form must ask for a
// layout only when it is larger than 768 bytes, and each offset guessed must then read. Anything
// else must be refused with a message.
#include <cstdio>
#include <new>
#include <string_view>

#include "core/errors.h"
#include "formats/palette_formats.h"
#include "fuzz_support.h"

using namespace quarn;

namespace {

void CheckPalette(const PaletteFile& p) {
    if (p.count < 1 || p.count > 256) Finding("a palette count outside 1 to 256");
    for (int i = 0; i < 256; ++i) {
        const PackedColor c = p.colors[static_cast<std::size_t>(i)];
        if ((c & 0xFF000000u) != 0) Finding("a palette entry has a non-zero top byte");
        if (i >= p.count && c != kBlack) Finding("an entry past the count is not black");
    }
    if (p.transparentIndex < -1 || p.transparentIndex > 255)
        Finding("a transparent index outside -1 to 255");
    if (p.transparentIndex != -1 && p.form != PaletteForm::Act)
        Finding("a transparent index outside an .act palette");
    if (p.sixBit && p.form != PaletteForm::Plain && p.form != PaletteForm::Offset)
        Finding("a 6-bit palette of a form that has 8-bit components");
    if (!p.name.empty() && p.form != PaletteForm::Gimp) Finding("a name outside a GIMP palette");
}

PaletteFile ReadBack(const std::vector<std::uint8_t>& bytes, SixBitChoice sixBit) {
    try {
        return ReadPaletteBytes(bytes, "written", sixBit);
    } catch (const EditorError& e) {
        std::fprintf(stderr, "refused: %s\n", e.what());
        Finding("a reader refused what its writer wrote");
    }
}

// Binary palette bytes that begin with a text or RIFF form's magic are read as that form: no reader
// can tell them apart, so their round trip is not checked.
bool SpellsAMagic(const std::vector<std::uint8_t>& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string_view start = text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
    return start.starts_with("JASC-PAL") || start.starts_with("GIMP Palette") ||
           (text.starts_with("RIFF") && text.substr(8, 4) == "PAL ");
}

// The palette as the given form holds it.
PaletteFile AsForm(const PaletteFile& p, PaletteForm form) {
    PaletteFile expected;
    expected.colors = p.colors;
    expected.count = p.count;
    expected.form = form;
    if (form == PaletteForm::Gimp) expected.name = p.name;
    if (form == PaletteForm::Act) expected.transparentIndex = p.transparentIndex;
    return expected;
}

void CheckWritersRoundTrip(const PaletteFile& p) {
    for (const PaletteForm form : {PaletteForm::Jasc, PaletteForm::Gimp, PaletteForm::Riff}) {
        const PaletteFile expected = AsForm(p, form);
        if (ReadBack(WritePalette(expected, form), SixBitChoice::Guess) != expected)
            Finding("a text or RIFF palette did not come back through its writer");
    }
    // A full .act without a transparent entry is 768 plain bytes: its components as they are.
    const PaletteFile act = AsForm(p, PaletteForm::Act);
    const std::vector<std::uint8_t> actBytes = WriteActPalette(act);
    if (SpellsAMagic(actBytes)) return;
    PaletteFile actBack = ReadBack(actBytes, SixBitChoice::Never);
    if (actBack.form == PaletteForm::Plain && act.count == 256 && act.transparentIndex == -1)
        actBack.form = PaletteForm::Act;
    if (actBack != act) Finding("an .act palette did not come back through its writer");

    // The plain form: 256 entries, 6-bit where the palette was.
    PaletteFile plain = AsForm(p, PaletteForm::Plain);
    plain.count = 256;
    plain.sixBit = p.sixBit;
    const std::vector<std::uint8_t> plainBytes = WritePlainPalette(plain);
    if (plainBytes.size() != 768) Finding("a plain palette is not 768 bytes");
    PaletteFile plainBack =
        ReadBack(plainBytes, p.sixBit ? SixBitChoice::Always : SixBitChoice::Never);
    if (plainBack != plain) Finding("a plain palette did not come back through its writer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FuzzInputFile input;
    const std::span<const std::uint8_t> bytes(data, size);
    const std::string& path = input.hold(data, size);
    try {
        const PaletteFile read = ReadPaletteBytes(bytes, "input");
        CheckPalette(read);
        CheckWritersRoundTrip(read);
        if (ReadPaletteFile(path) != read) Finding("the file reader and the bytes reader disagree");
    } catch (const PaletteLayoutNeeded& e) {
        CheckRefusalMessage(e.message());
        if (size <= 768) Finding("a layout was asked for a file of at most 768 bytes");
        if (e.fileSize() != static_cast<std::int64_t>(size)) Finding("the layout's size is wrong");
        const std::vector<std::int64_t> guesses = e.offsetGuesses();
        if (guesses.empty()) Finding("a layout question without an offset to offer");
        for (const std::int64_t offset : guesses) {
            const PaletteFile at = ReadPaletteAt(bytes, offset);
            CheckPalette(at);
            if (at.count != 256 || at.form != PaletteForm::Offset || at.offset != offset)
                Finding("a palette read at an offset is not 256 entries from there");
            if (ReadPaletteFileAt(path, offset) != at)
                Finding("the file reader and the bytes reader disagree at an offset");
        }
        try {
            ReadPaletteFile(path);
            Finding("the file reader took a file that needs a layout");
        } catch (const PaletteLayoutNeeded&) {
        }
    } catch (const EditorError& e) {
        CheckRefusalMessage(e.message());
        try {
            ReadPaletteFile(path);
            Finding("the file reader took a file the bytes reader refused");
        } catch (const PaletteLayoutNeeded&) {
            Finding("the file reader asked for a layout where the bytes reader refused");
        } catch (const EditorError&) {
        }
    } catch (const std::bad_alloc&) {
        Finding("std::bad_alloc escaped the palette reader");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        Finding("an exception other than EditorError escaped the palette reader");
    } catch (...) {
        Finding("a non-standard exception escaped the palette reader");
    }
    return 0;
}
