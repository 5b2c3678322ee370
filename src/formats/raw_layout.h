#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// Raw pictures of any size: bare palette indices, one byte a pixel, rows from the top, laid out in
// a file as
//
//   [headerBytes bytes] [row 0][rowPadding bytes] [row 1][rowPadding bytes] ... [trailing bytes]
//
// A game picture is rarely one of the five sizes of the raw size table (formats/raw_format.h): an
// 800 x 600 block after a 4-byte header of its width and height is 480,004 bytes. A RawLayout says
// where the picture lies in such a file; the trailing bytes are whatever the file holds after the
// last row's padding. Everything the layout skips (header, padding, trailing) is kept, so that the
// file is written back byte for byte wherever the picture was not edited.
//
// Every function here is widget-free and cheap enough to call on each keystroke of a layout dialog
// (the guesses look at the size and the first bytes only; reading from memory is one pass).

struct RawLayout {
    int width = 0;
    int height = 0;
    std::int64_t headerBytes = 0;  // bytes before the first row
    int rowPadding = 0;            // bytes after every row, the last one included

    friend bool operator==(const RawLayout&, const RawLayout&) = default;
};

// The largest file the path readers take: a picture at the picture bound (64 million pixels) with
// room for padding and trailing bytes. Larger files are refused before anything is read.
constexpr std::int64_t kMaxRawLayoutFileBytes = 256LL * 1024 * 1024;

// The bytes a layout occupies up to the end of its last row's padding: header + height * (width +
// rowPadding). Needs a layout whose fields are not negative; never overflows for such fields.
std::int64_t LayoutBytes(const RawLayout& layout);

// The bytes a file of fileSize bytes holds after the layout's last row: fileSize - LayoutBytes.
// Negative when the layout does not fit in the file.
std::int64_t TrailingBytes(const RawLayout& layout, std::int64_t fileSize);

// Why the layout cannot be read from a file of fileSize bytes, as a phrase ("the layout
// 800x600+4 needs 480004 bytes and the file has 480000"), or an empty string when it can: sides of
// 1 to 16384 pixels, at most 64 million pixels, no negative header or padding, and the whole
// layout inside the file. Made for a dialog's live check; the readers throw EditorError with the
// same phrase.
std::string RawLayoutProblem(const RawLayout& layout, std::int64_t fileSize);

// The text form of a layout, as the command line takes it (--raw): "WxH+HEADER", followed by
// ",pad=N" when the padding is not 0: "800x600+4", "320x200+0,pad=3".
std::string RawLayoutText(const RawLayout& layout);

// Parses the text form strictly: "WxH", "WxH+HEADER", "WxH,pad=N" or "WxH+HEADER,pad=N", decimal
// digits only (no signs, no spaces), "x" or "X" between width and height; a missing "+HEADER" means
// 0. The sides must lie within the picture bound. Anything else throws EditorError naming the text
// and the expected form. ParseRawLayout(RawLayoutText(l)) == l for every valid layout l.
RawLayout ParseRawLayout(const std::string& text);

// The layouts a file of fileSize bytes most likely has, best first, at most kMaxRawLayoutGuesses,
// no two alike, each within the picture bound and fitting the file. firstBytes is the start of the
// file (16 bytes are plenty; fewer just skip the header guesses). In this order:
//  1. a width and height stored at the start as little-endian 16-bit numbers, then as 32-bit ones,
//     that match the size with a 4- or 8-byte header (width * height + header == fileSize; the
//     header at least as long as the two numbers);
//  2. the raw size table's picture for this size, header 0;
//  3. exact factorisations width * height == fileSize - header, for header 0, then 4, 8, 16, 32,
//     64, 128, 256, 512, 768, 1024, with widths that are multiples of 8 from 8 to 16384; for each
//     header the sizes whose aspect ratio is closest to 4:3, 16:10, 1:1, 2:1 or 1:2 come first,
//     then the narrower.
// No padding in any guess. Looks at nothing but the size and the first bytes: a few microseconds
// whatever the file's size.
constexpr std::size_t kMaxRawLayoutGuesses = 12;
std::vector<RawLayout> GuessRawLayouts(std::int64_t fileSize,
                                       std::span<const std::uint8_t> firstBytes);

// GuessRawLayouts for the file at path: reads its size and its first bytes only. Throws
// EditorError naming the file when it cannot be opened or read.
std::vector<RawLayout> GuessRawLayoutsForFile(const std::string& path);

// A raw picture as read through a layout: the picture itself and every byte the layout skipped,
// as it was in the file. Holds no second copy of the pixels.
struct RawPicture {
    RawLayout layout;
    Bitmap picture;                     // Indexed8, layout.width x layout.height, palette all black
    std::vector<std::uint8_t> header;   // layout.headerBytes bytes
    std::vector<std::uint8_t> padding;  // layout.rowPadding bytes for each row, row 0 first
    std::vector<std::uint8_t> trailing;  // the bytes after the last row's padding

    friend bool operator==(const RawPicture&, const RawPicture&) = default;
};

// Reads the picture and the skipped bytes out of a whole file held in memory. A layout that breaks
// the picture bound or does not fit in the file throws EditorError with RawLayoutProblem's reason,
// naming nameForMessages when it is given.
RawPicture ReadRawLayout(std::span<const std::uint8_t> file, const RawLayout& layout,
                         const std::string& nameForMessages = {});

// Reads the file at path through the layout, straight into the picture and the skipped bytes (the
// file is never held whole in memory). Only regular files of at most kMaxRawLayoutFileBytes are
// read; a file that cannot be opened or read, that ends early or that the layout does not fit
// throws EditorError naming the file.
RawPicture ReadRawLayoutFile(const std::string& path, const RawLayout& layout);

// Whether current's size differs from the layout's: the header (which may hold the old size) and
// the trailing bytes would then be written back as they were, and the caller asks the user first.
bool RawSizeChanged(const RawPicture& raw, const Bitmap& current);

// The layout WriteRawLayout writes current with: raw's header and padding, current's size.
RawLayout WrittenLayout(const RawPicture& raw, const Bitmap& current);

// The file bytes for current, an Indexed8 picture: raw's header as it was, each row of current
// followed by that row's padding as it was, then raw's trailing bytes as they were. Where nothing
// was edited the result is the original file byte for byte. When current's size differs from the
// layout's, the rows follow current's size: each row keeps the padding of the row with its number
// in the file, and rows that did not exist get zero padding. A TrueColor current is a programming
// error (std::invalid_argument). Write the bytes through the safe writer (io/file_io.h).
std::vector<std::uint8_t> WriteRawLayout(const RawPicture& raw, const Bitmap& current);

}  // namespace quarn
