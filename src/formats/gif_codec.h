#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// GIF pictures through giflib.
//
// Reading takes the first image of the file, in its own rectangle (the logical screen, the offset
// and any later frames are not used), as Indexed8 with its indices as stored, de-interlaced. Its
// palette is the image's local colour table, else the global one; entries past the table are
// black, and indices past the table are kept as they are; the table's size and the transparent
// index of a graphic control block before the image are the picture's PaletteExtent. A file with
// neither table gets a grey ramp (index i is grey i). GIF87a and GIF89a files are read alike.
//
// Writing gives a GIF89a file of one image with a 256-entry global colour table: an Indexed8
// picture with its own indices and palette, a TrueColor one after ToIndexed. A PaletteExtent count
// below 256 with every index below it gives the smallest table (a power of two) that holds it; a
// transparent index inside the table is written in a graphic control block.
// Failures throw EditorError.

Bitmap DecodeGif(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeGif(const Bitmap& picture);

}  // namespace quarn
