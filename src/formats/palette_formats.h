#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/bitmap.h"
#include "core/errors.h"

namespace quarn {

// Palette files in every common form, recognised by their content whatever their extension:
//
//   Plain   768 bytes, red, green and blue of entries 0 to 255; or shorter: the bytes it has are
//           the first entries (a last partial entry takes zeros for its missing components)
//   Jasc    text: "JASC-PAL", "0100", the entry count, then one "R G B" line an entry
//   Gimp    text: "GIMP Palette", optional "Name:" and "Columns:" lines, "#" comments, then one
//           "R G B [entry name]" line an entry
//   Act     768 bytes as Plain, or 772 with the entry count and the transparent index as big-endian
//           16-bit numbers in the last four bytes (0xFFFF: no transparent entry)
//   Riff    "RIFF", size, "PAL ", chunks; the "data" chunk holds a 16-bit version, a 16-bit entry
//           count and 4-byte entries red, green, blue, flags
//   Offset  768 palette bytes inside a larger file, at an offset the caller chose (see below)
//
// A 768-byte file is read as Plain (a 768-byte .act is the same bytes); a 772-byte file is Act only
// when its last four bytes are a count of 1 to 256 and an index below 256 or 0xFFFF. The text and
// RIFF forms are recognised by their first bytes before any rule of size, so a binary palette whose
// first colours happen to spell "JASC-PAL", "GIMP Palette" or "RIFF" is taken for that form. Binary
// palettes from VGA games hold 6-bit components (0 to 63): see SixBitChoice. Text and RIFF palettes
// are always 8-bit.
//
// Colours are packed by PackColor (0x00BBGGRR, top byte 0); entries at and past `count` are black.

enum class PaletteForm { Plain, Jasc, Gimp, Act, Riff, Offset };

struct PaletteFile {
    Palette colors{};
    int count = 256;            // entries the file holds, 1 to 256
    bool sixBit = false;        // components were 0 to 63 in the file (and are written so)
    int transparentIndex = -1;  // Act only: the entry marked transparent, -1 for none
    PaletteForm form = PaletteForm::Plain;
    std::int64_t offset = 0;  // Offset only: where the 768 palette bytes start in the file
    std::string name;         // Gimp only: the "Name:" line's text, empty when there is none

    friend bool operator==(const PaletteFile&, const PaletteFile&) = default;
};

// Whether a binary palette without a header (Plain, Offset) holds 6-bit components. Guess: a full
// 768-byte palette whose every byte is at most 63 and not all zero is 6-bit (an 8-bit palette that
// dark is rare); a shorter file is 8-bit, as it always was. Never / Always override the guess
// either way, e.g. from a check box beside the preview or a command-line flag. Text, RIFF and
// 772-byte Act palettes are 8-bit whatever the choice.
enum class SixBitChoice { Guess, Never, Always };

// A 6-bit component (0 to 63) as 8 bits, rounded: (v * 255 + 31) / 63. 0 -> 0, 63 -> 255.
constexpr int ExpandSixBit(int v) {
    return (v * 255 + 31) / 63;
}
// An 8-bit component as 6 bits, rounded: (v * 63 + 127) / 255. Undoes ExpandSixBit exactly.
constexpr int ReduceToSixBit(int v) {
    return (v * 63 + 127) / 255;
}

// The largest file read as a palette by content; larger files are refused at once.
constexpr std::int64_t kMaxPaletteFileBytes = 64 * 1024;
// The bytes of a full binary palette: 256 entries of red, green and blue.
constexpr std::int64_t kBinaryPaletteBytes = 768;

// Thrown by the readers for a file that is not one of the forms above but could hold a 768-byte
// palette somewhere inside (any size from 769 bytes up to kMaxPaletteFileBytes other than the
// recognised ones): where it starts is the user's choice. The window catches this to open its
// palette layout dialog (offering offsetGuesses(), reading through ReadPaletteAt for the preview);
// the command line shows the message, which asks for FILE@OFFSET. Callers that know no such choice
// can treat it as any EditorError.
class PaletteLayoutNeeded : public EditorError {
public:
    PaletteLayoutNeeded(const std::string& nameForMessages, std::int64_t fileSize);
    std::int64_t fileSize() const { return fileSize_; }
    // PaletteOffsetGuesses(fileSize()).
    std::vector<std::int64_t> offsetGuesses() const;

private:
    std::int64_t fileSize_;
};

// Reads a palette file's bytes by content. nameForMessages names the file in every message (the
// path readers pass DisplayName(path)). Refuses, with EditorError:
//  - an empty file;
//  - a file larger than kMaxPaletteFileBytes, or whose size is one of the raw picture sizes
//    (formats/raw_format.h): "NAME" is not a palette (N bytes);
//  - a text or RIFF palette that breaks its form (the message says where), or that holds no entry
//    or more than 256;
// and throws PaletteLayoutNeeded for a size that fits none of the forms.
PaletteFile ReadPaletteBytes(std::span<const std::uint8_t> bytes,
                             const std::string& nameForMessages,
                             SixBitChoice sixBit = SixBitChoice::Guess);

// ReadPaletteBytes for the file at path (opened for reading only). A file that cannot be opened
// or read throws EditorError naming it.
PaletteFile ReadPaletteFile(const std::string& path, SixBitChoice sixBit = SixBitChoice::Guess);

// How many 768-byte palettes a file of `size` bytes holds one after another when it is a file of
// several palettes (a game's palette and its tinted variants): its size a whole multiple of 768,
// at least two of them, at most kMaxPaletteFileBytes and not a raw picture size. 0 for any other
// size. Such a file is still one the readers ask a layout for: which palette is the user's choice.
int PalettesInFile(std::int64_t size);

// Where a 768-byte palette most likely starts in a file of `size` bytes. In a file of several
// palettes, each of them in file order (0, 768, ...); otherwise at its end (size - 768) first, then
// at its start (0). Empty for a file shorter than 768 bytes; one offset for 768.
std::vector<std::int64_t> PaletteOffsetGuesses(std::int64_t size);

// The palette layout dialog's words for a guess in a file of `size` bytes: "palette 2 of 14 (byte
// 768)" in a file of several palettes, else "N (at the end)" or "N (at the start)".
std::string PaletteGuessText(std::int64_t offset, std::int64_t size);

// The 768 bytes at offset as a palette of form Offset (256 entries, 6-bit by the choice). An offset
// below 0 or past size - 768 throws EditorError naming nameForMessages.
PaletteFile ReadPaletteAt(std::span<const std::uint8_t> bytes, std::int64_t offset,
                          SixBitChoice sixBit = SixBitChoice::Guess,
                          const std::string& nameForMessages = {});

// ReadPaletteAt for the file at path ("FILE@OFFSET" on the command line): reads only the 768 bytes
// at offset, so the palette may lie in a file of any size (a game's data file).
PaletteFile ReadPaletteFileAt(const std::string& path, std::int64_t offset,
                              SixBitChoice sixBit = SixBitChoice::Guess);

// Where a palette was read from and how: enough to read the very same palette again (the palette
// the next run starts with). Without an offset the file is read by its content (ReadPaletteFile);
// with one, the 768 bytes there (ReadPaletteFileAt).
struct PaletteSource {
    PaletteSource() = default;
    PaletteSource(std::string filePath, std::optional<std::int64_t> at = std::nullopt,
                  SixBitChoice sixBitChoice = SixBitChoice::Guess)
        : path(std::move(filePath)), offset(at), sixBit(sixBitChoice) {}

    std::string path;
    std::optional<std::int64_t> offset;
    SixBitChoice sixBit = SixBitChoice::Guess;

    friend bool operator==(const PaletteSource&, const PaletteSource&) = default;
};

// Reads the palette a source names. Throws as ReadPaletteFile and ReadPaletteFileAt do.
PaletteFile ReadPaletteSource(const PaletteSource& source);

// The source that reads palette, as it was read from path, again: its offset when it was read at
// one, and its 6-bit state settled (Always or Never), so that a guess can never come out otherwise
// and a state the user chose is kept.
PaletteSource SourceOfPalette(const std::string& path, const PaletteFile& palette);

// The writers, to bytes (the caller writes them through WriteFileAtomically). Entries from count
// on are not written where the form has a count; each reader reads back what its writer wrote.

// 768 bytes; 6-bit components (ReduceToSixBit) when palette.sixBit.
std::vector<std::uint8_t> WritePlainPalette(const PaletteFile& palette);
// JASC-PAL text with CRLF line ends, `count` entries.
std::vector<std::uint8_t> WriteJascPalette(const PaletteFile& palette);
// GIMP palette text with LF line ends: the name (when not empty), 16 columns, `count` entries.
std::vector<std::uint8_t> WriteGimpPalette(const PaletteFile& palette);
// 772 bytes when count < 256 or a transparent index is set, else 768: the Plain form's bytes, read
// back as Plain (as 6-bit under SixBitChoice::Guess when every component is at most 63).
std::vector<std::uint8_t> WriteActPalette(const PaletteFile& palette);
// A RIFF PAL file with one "data" chunk of `count` entries (flags 0).
std::vector<std::uint8_t> WriteRiffPalette(const PaletteFile& palette);

// The writer for a form: Plain and Offset write Plain (Offset's surrounding file is not ours).
std::vector<std::uint8_t> WritePalette(const PaletteFile& palette, PaletteForm form);

}  // namespace quarn
