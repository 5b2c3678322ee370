#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// PNG pictures through libpng.
//
// Reading: a palette PNG (1, 2, 4 or 8 bits) comes in as Indexed8 with its own indices and its
// palette (entries the file does not give are black; indices past the file's palette are kept; a
// tRNS chunk is ignored). Every other PNG comes in as TrueColor: 16-bit samples cut to 8, grey
// made RGB, transparency composited onto black. The whole file is checked, up to its IEND.
//
// Writing: Indexed8 as an 8-bit palette PNG with all 256 entries, TrueColor as 8-bit RGB.
// Failures throw EditorError.

Bitmap DecodePng(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodePng(const Bitmap& picture);

}  // namespace quarn
