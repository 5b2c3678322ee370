#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// Our own PCX reader and writer.
//
// Read: run-length-encoded pictures of 8 bits per pixel in one plane, whose 256-colour palette is
// the last 768 bytes of the file after a byte 12, and of 1 bit per pixel in four planes, whose 16
// colours come from the header (the other 240 entries black). Both become Indexed8 with a palette
// whose entries have a zero top byte. Any other kind is refused with "Bitmap image is not valid"; a
// file cut short with a message that says so.
//
// Written: version 5, 8 bits per pixel in one plane, run-length encoded line by line, the window
// (0, 0) to (width - 1, height - 1), then a byte 12 and the 256-colour palette. An Indexed8
// picture keeps its indices and palette. A TrueColor picture of at most 256 distinct colours is
// written with exactly those colours; one of more colours is reduced to 256.
Bitmap DecodePcx(std::span<const std::uint8_t> bytes);  // throws EditorError
std::vector<std::uint8_t> EncodePcx(const Bitmap& picture);

}  // namespace quarn
