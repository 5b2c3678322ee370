// Palette files read by their content (which form a file is, read whole or at an offset) and
// written in the form asked for; the forms themselves are in palette_text_forms.cpp and
// palette_binary_forms.cpp.

#include "formats/palette_formats.h"

#include <string>

#include "core/text.h"
#include "formats/palette_forms.h"
#include "formats/raw_format.h"
#include "io/file_io.h"
#include "io/file_reader.h"

namespace quarn {

namespace {

[[noreturn]] void NotAPalette(const std::string& name, std::int64_t size) {
    throw EditorError(Substitute("\"%1\" is not a palette (%2 bytes).", {name, size}));
}

bool IsRawPictureSize(std::int64_t size) {
    // A width of 0 is how DimensionsForSize says that no raw picture has this size.
    return DimensionsForSize(size).width != 0;
}

std::string NoPaletteAt(std::int64_t offset, std::int64_t size) {
    return Substitute("no 768 palette bytes start at %1 in a file of %2 bytes", {offset, size});
}

bool PaletteFitsAt(std::int64_t offset, std::int64_t size) {
    // The offset is compared with size - 768 instead of adding 768 to it, so a huge offset from
    // the user cannot overflow. In a file of 1000 bytes, offsets 0 to 232 fit.
    return offset >= 0 && size >= kBinaryPaletteBytes && offset <= size - kBinaryPaletteBytes;
}

}  // namespace

// Defined outside the unnamed namespace because the readers of the separate forms, such as
// ReadRiff, call it too. It does not return, and callers count on that: they go on to use the
// values they have just tested.
void RefusePalette(const std::string& name, const std::string& reason) {
    throw EditorError(Substitute("Cannot read the palette \"%1\": %2.", {name, reason}));
}

namespace {

// Asks one of two questions: which palette, when the size is that of several in a row, or else at
// which byte. The end offset it suggests is positive because ReadPaletteBytes throws this error
// only for sizes above 768.
std::string LayoutQuestion(const std::string& nameForMessages, std::int64_t fileSize) {
    if (const int palettes = PalettesInFile(fileSize); palettes > 0) {
        return Substitute(
            "\"%1\" (%2 bytes) holds %3 palettes of 768 bytes one after another: "
            "say which (the first starts at byte 0, the second at 768).",
            {nameForMessages, fileSize, palettes});
    }
    return Substitute(
        "\"%1\" (%2 bytes) is not a palette form the editor knows by its "
        "content: say where its 768 palette bytes start (%3 for a "
        "palette at the end of the file, 0 for one at the start).",
        {nameForMessages, fileSize, fileSize - kBinaryPaletteBytes});
}

}  // namespace

// The base class needs its message before fileSize_ is set, so the text is built by a free
// function from the arguments, not from the member.
PaletteLayoutNeeded::PaletteLayoutNeeded(const std::string& nameForMessages, std::int64_t fileSize)
    : EditorError(LayoutQuestion(nameForMessages, fileSize)), fileSize_(fileSize) {}

std::vector<std::int64_t> PaletteLayoutNeeded::offsetGuesses() const {
    return PaletteOffsetGuesses(fileSize_);
}

// The order of the tests decides what a file is: size limits first, then the signatures of the
// text and RIFF forms, then the exact binary sizes, then short files. What remains is larger than
// 768 bytes and has no known layout.
PaletteFile ReadPaletteBytes(std::span<const std::uint8_t> bytes,
                             const std::string& nameForMessages, SixBitChoice sixBit) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (size == 0) RefusePalette(nameForMessages, "the file is empty");
    // This comes before the signatures, so a file of a raw picture's size is refused even if it
    // begins like a palette.
    if (size > kMaxPaletteFileBytes || IsRawPictureSize(size)) NotAPalette(nameForMessages, size);

    // The byte order mark is dropped only to recognise the form; the text readers get the whole
    // bytes, mark included.
    const std::string_view text = WithoutByteOrderMark(AsText(bytes));
    if (StartsAsJasc(text)) return ReadJasc(AsText(bytes), nameForMessages);
    if (StartsAsGimp(text)) return ReadGimp(AsText(bytes), nameForMessages);
    if (IsRiffPalette(bytes)) return ReadRiff(bytes, nameForMessages);

    PaletteFile palette;
    // The form is left at its default, Plain. Only this full size lets the 6-bit guess look at the
    // bytes.
    if (size == kBinaryPaletteBytes) {
        FillFromTriples(palette, bytes, 256, ChooseSixBit(sixBit, bytes, true));
        return palette;
    }
    if (IsActWithCount(bytes)) return ReadActWithCount(bytes);
    // The count is rounded up so that a partial last entry is kept: 700 bytes give 702 / 3 = 234
    // entries. Sizes 1 to 767 give counts of 1 to 256, within the palette.
    if (size < kBinaryPaletteBytes) {
        // A short file: the entries it reaches, the rest black.
        FillFromTriples(palette, bytes, static_cast<int>((size + 2) / 3),
                        ChooseSixBit(sixBit, bytes, false));
        return palette;
    }
    throw PaletteLayoutNeeded(nameForMessages, size);
}

PaletteFile ReadPaletteFile(const std::string& path, SixBitChoice sixBit) {
    FileReader file(path);
    // Refused before anything is read: a picture or a large file chosen by mistake.
    if (file.size() > kMaxPaletteFileBytes) NotAPalette(DisplayName(path), file.size());
    const std::vector<std::uint8_t> bytes = file.read(file.size());
    return ReadPaletteBytes(bytes, DisplayName(path), sixBit);
}

// The size limit also bounds the result: 64 KiB has room for 85 whole palettes. Raw picture sizes
// give 0, in line with ReadPaletteBytes, which refuses them as palettes.
int PalettesInFile(std::int64_t size) {
    if (size < 2 * kBinaryPaletteBytes || size > kMaxPaletteFileBytes) return 0;
    if (size % kBinaryPaletteBytes != 0 || IsRawPictureSize(size)) return 0;
    return static_cast<int>(size / kBinaryPaletteBytes);
}

std::vector<std::int64_t> PaletteOffsetGuesses(std::int64_t size) {
    if (size < kBinaryPaletteBytes) return {};
    if (size == kBinaryPaletteBytes) return {0};
    if (const int palettes = PalettesInFile(size); palettes > 0) {
        // File order: the first is the game's normal palette, the others its variants.
        std::vector<std::int64_t> each;
        for (int i = 0; i < palettes; ++i) each.push_back(i * kBinaryPaletteBytes);
        return each;
    }
    // The likelier place comes first: 10000 bytes give 9232, then 0.
    return {size - kBinaryPaletteBytes, 0};
}

// Expects an offset that PaletteOffsetGuesses returned for the same size, since the wording knows
// only numbered palettes, the end and the start.
std::string PaletteGuessText(std::int64_t offset, std::int64_t size) {
    if (const int palettes = PalettesInFile(size);
        palettes > 0 && offset % kBinaryPaletteBytes == 0) {
        return Substitute("palette %1 of %2 (byte %3)",
                          {offset / kBinaryPaletteBytes + 1, palettes, offset});
    }
    // In a file of exactly 768 bytes, offset 0 is both the start and the last place that fits; it
    // is called the start.
    const bool atEnd = offset == size - kBinaryPaletteBytes && offset != 0;
    return Substitute(atEnd ? "%1 (at the end)" : "%1 (at the start)", {offset});
}

PaletteFile ReadPaletteAt(std::span<const std::uint8_t> bytes, std::int64_t offset,
                          SixBitChoice sixBit, const std::string& nameForMessages) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (!PaletteFitsAt(offset, size)) {
        // Without a name the message leaves out the quoted file name, which would otherwise show
        // as a pair of empty quotes.
        if (nameForMessages.empty())
            throw EditorError(
                Substitute("Cannot read the palette: %1.", {NoPaletteAt(offset, size)}));
        RefusePalette(nameForMessages, NoPaletteAt(offset, size));
    }
    const auto at = bytes.subspan(static_cast<std::size_t>(offset), kBinaryPaletteBytes);
    PaletteFile palette;
    // The guess sees only the chosen 768 bytes, so larger values elsewhere in the file do not turn
    // it to 8-bit.
    FillFromTriples(palette, at, 256, ChooseSixBit(sixBit, at, true));
    palette.form = PaletteForm::Offset;
    palette.offset = offset;
    return palette;
}

PaletteFile ReadPaletteFileAt(const std::string& path, std::int64_t offset, SixBitChoice sixBit) {
    FileReader file(path);
    // The check uses the size of the whole file, because ReadPaletteAt below is given just the 768
    // bytes and could not tell a bad offset.
    if (!PaletteFitsAt(offset, file.size()))
        RefusePalette(DisplayName(path), NoPaletteAt(offset, file.size()));
    file.seek(offset);
    const std::vector<std::uint8_t> bytes = file.read(kBinaryPaletteBytes);
    PaletteFile palette = ReadPaletteAt(bytes, 0, sixBit, DisplayName(path));
    // ReadPaletteAt was passed 0, the position within the bytes read, and recorded that. The
    // position in the file has to replace it, or SourceOfPalette would later name the palette at
    // byte 0.
    palette.offset = offset;
    return palette;
}

PaletteFile ReadPaletteSource(const PaletteSource& source) {
    // This tests whether an offset is present, not its value. Offset 0 in a file of several
    // palettes reads the first one, while no offset leads to PaletteLayoutNeeded.
    if (source.offset) return ReadPaletteFileAt(source.path, *source.offset, source.sixBit);
    return ReadPaletteFile(source.path, source.sixBit);
}

PaletteSource SourceOfPalette(const std::string& path, const PaletteFile& palette) {
    PaletteSource source;
    source.path = path;
    // For the other forms the offset field is just its default 0; copying it would make the next
    // read take 768 raw bytes from the start instead of recognising the form.
    if (palette.form == PaletteForm::Offset) source.offset = palette.offset;
    source.sixBit = palette.sixBit ? SixBitChoice::Always : SixBitChoice::Never;
    return source;
}

// The form argument picks the writer and palette.form is not consulted, so a palette read in one
// form can be written in another. What the target has no field for is lost, such as the
// transparent index in a RIFF file.
std::vector<std::uint8_t> WritePalette(const PaletteFile& palette, PaletteForm form) {
    switch (form) {
        case PaletteForm::Jasc:
            return WriteJascPalette(palette);
        case PaletteForm::Gimp:
            return WriteGimpPalette(palette);
        case PaletteForm::Act:
            return WriteActPalette(palette);
        case PaletteForm::Riff:
            return WriteRiffPalette(palette);
        case PaletteForm::Plain:
        case PaletteForm::Offset:
            break;
    }
    return WritePlainPalette(palette);
}

}  // namespace quarn
