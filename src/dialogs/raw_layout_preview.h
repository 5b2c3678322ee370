#pragma once

#include <cstdint>
#include <span>

#include "core/bitmap.h"
#include "formats/raw_layout.h"

namespace quarn {

// The size a picture of width x height is shown at in a square preview of side pixels: as large as
// fits, keeping its proportions (a side of at least 1), small pictures scaled up. Empty for an
// empty picture.
struct PreviewSize {
    int width = 0;
    int height = 0;
};
PreviewSize FitPreview(int width, int height, int side);

// The picture a raw layout gives the file, as a preview of size: preview pixel (x, y) takes the
// index of picture pixel (x * width / size.width, y * height / size.height), rounded down (nearest,
// no blending; the picture's top-left pixel is the preview's), read straight from the file's bytes,
// so only the rows and columns shown are read and the preview costs size.width x size.height bytes
// whatever the picture's size. The layout must fit the file (RawLayoutProblem says it does). An
// Indexed8 bitmap with palette.
Bitmap SampleRawLayout(std::span<const std::uint8_t> file, const RawLayout& layout,
                       PreviewSize size, const Palette& palette);

}  // namespace quarn
