#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// Writes an Indexed8 picture as a palette PNG, chunk by chunk (signature, IHDR, PLTE, tRNS, one
// IDAT, IEND), its image data compressed by libdeflate, which does the same zlib stream several
// times faster than zlib; a batch of thousands of pictures spends most of its time here.
//
// The choices are those of the libpng writer before it: all 256 entries at 8 bits, or, when the
// picture's PaletteExtent count is below 256 and every index below it, that many entries at the
// fewest bits that hold them (1, 2, 4 or 8); a tRNS chunk for the extent's alpha table or
// transparent index; no row filter (a palette picture's indices are no samples to predict).
// Anything but a non-empty Indexed8 picture is a programming error (std::invalid_argument).
std::vector<std::uint8_t> EncodeIndexedPng(const Bitmap& picture);

// The tRNS table an indexed picture is written with, at most `entries` long; empty for none.
std::vector<std::uint8_t> PngAlphaTableOf(const PaletteExtent& extent, int entries);

// The fewest bits a pixel that hold `entries` palette entries: 1, 2, 4 or 8.
int PngBitsForEntries(int entries);

}  // namespace quarn
