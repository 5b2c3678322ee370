#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "core/bitmap.h"

namespace quarn {

// An Indexed8 picture of width x height whose indices are `indices` row after row (0 past their
// end), under palette (all black unless given).
inline Bitmap IndexedPicture(int width, int height, std::span<const std::uint8_t> indices,
                             const Palette& palette = {}) {
    Bitmap picture(width, height);
    picture.setPalette(palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * width + x;
            picture.indexRow(y)[x] = at < indices.size() ? indices[at] : 0;
        }
    return picture;
}

}  // namespace quarn
