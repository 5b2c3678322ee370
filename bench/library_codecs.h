#pragma once

// The picture libraries called the plain way, as the yardsticks of our codecs built on them:
// libpng's simplified API on a colour-mapped picture, libjpeg on RGB samples, giflib's whole-file
// read. Each works from memory, as our codecs do.

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// An Indexed8 picture as a palette PNG (256 entries, 8 bits) through png_image_write_to_memory.
std::vector<std::uint8_t> LibpngWriteIndexed(const Bitmap& picture);
// A palette PNG back to one index a pixel and its colour map through png_image_finish_read;
// false when libpng refuses it.
bool LibpngReadIndexed(std::span<const std::uint8_t> png, std::vector<std::uint8_t>& indices,
                       std::vector<std::uint8_t>& colourMap);

// The colours a picture shows as 8-bit RGB samples, rows from the top.
std::vector<std::uint8_t> RgbSamplesOf(const Bitmap& picture);
// RGB samples as a baseline JPEG at the given quality (libjpeg's defaults otherwise: YCbCr 4:2:0).
std::vector<std::uint8_t> LibjpegWriteRgb(const std::vector<std::uint8_t>& rgb, int width,
                                          int height, int quality);
// A JPEG back to RGB samples.
std::vector<std::uint8_t> LibjpegReadRgb(std::span<const std::uint8_t> jpeg);

// Every image of a GIF read through DGifSlurp; false when giflib refuses it.
bool GiflibReadAll(std::span<const std::uint8_t> gif);

}  // namespace quarn
