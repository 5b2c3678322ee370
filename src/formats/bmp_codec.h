#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// Our own BMP reader and writer.
//
// Read: 8-bit palette pictures only, uncompressed or RLE8, bottom-up or top-down, under the 12-byte
// OS/2 header, the 40-byte header or any larger one (V4, V5, OS/2 v2). A colour table shorter than
// 256 entries leaves the rest black, and its length is the picture's PaletteExtent count. Every
// other depth is refused with "Error! Only 8 bit"; a file that is no BMP at all with "Bitmap image
// is not valid"; a file cut short with a message that says so. The two refusals are
// ErrorKind::Refused. The result is Indexed8 with a palette whose entries have a zero top byte.
//
// Written: an Indexed8 picture as an 8-bit uncompressed bottom-up BMP with its 256-entry palette as
// colour table (or the PaletteExtent's count of entries, when every index is below it); a TrueColor
// picture in its own format, as a 24-bit BMP without colour table.
Bitmap DecodeBmp(std::span<const std::uint8_t> bytes);  // throws EditorError
std::vector<std::uint8_t> EncodeBmp(const Bitmap& picture);

}  // namespace quarn
