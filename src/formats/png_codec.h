#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// PNG pictures: read through libpng, palette pictures written by our own chunk writer.
//
// Reading: a palette PNG (1, 2, 4 or 8 bits) comes in as Indexed8 with its own indices and its
// palette (entries the file does not give are black; indices past the file's palette are kept),
// the palette's entry count and its tRNS chunk in the picture's PaletteExtent: a table whose only
// transparent entry is its last, the others opaque, as the transparent index; any other table
// whole (its first fully transparent entry as the transparent index). Every other PNG comes in as
// TrueColor: 16-bit samples cut to 8, grey made RGB, transparency composited onto black. The whole
// file is checked, up to its IEND.
//
// Writing: Indexed8 through EncodeIndexedPng (formats/png_writer.h): a palette PNG with all 256
// entries at 8 bits, or, when the PaletteExtent's count is below 256 and every index below it, with
// that many entries at the fewest bits that hold them (1, 2, 4 or 8); a tRNS chunk for the
// extent's alpha table or transparent index. TrueColor through libpng as 8-bit RGB.
// Failures throw EditorError.

Bitmap DecodePng(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodePng(const Bitmap& picture);

}  // namespace quarn
