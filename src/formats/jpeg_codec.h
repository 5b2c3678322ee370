#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// JPEG pictures through libjpeg.
//
// Reading gives an Indexed8 picture: a colour JPEG is reduced by libjpeg's own two-pass colour
// quantiser to at most 236 colours (Floyd-Steinberg dithering), a greyscale JPEG keeps its 256
// greys (index i is grey i). CMYK and YCCK pictures are refused. A file that ends before its
// picture data is refused rather than shown with grey padding.
//
// Writing gives a baseline colour JPEG (RGB in, YCbCr 4:2:0 in the file) at quality 90, from the
// colours the picture shows. Failures throw EditorError.

Bitmap DecodeJpeg(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& picture);

}  // namespace quarn
