/*
 * Turns rows of the view bitmap into 32-bit pixels in one reused buffer, so each call overwrites
 * the rows the last one returned. An indexed view goes through a colour table rebuilt on every
 * call, which is how a palette change reaches the next strip; other views are converted pixel by
 * pixel.
 */
#include "screen/view_strips.h"

#include <algorithm>
#include <cstring>

namespace quarn {

std::uint32_t* ViewStrips::render(const Bitmap& view, int top, int count) {
    const int w = view.width();
    // Near the bottom the strip is cut short: asked for 32 rows from row 64 of a view 70 high, it
    // renders 6.
    count = std::clamp(count, 0, std::min(kRows, view.height() - top));
    if (width_ != w) {
        width_ = w;
        strip_.assign(static_cast<std::size_t>(w) * kRows, 0xFF000000u);
    }
    if (w == 0) return nullptr;
    std::uint32_t* strip = strip_.data();
    if (count <= 0 || top < 0) return strip;

    const auto width = static_cast<std::size_t>(w);
    const std::size_t outBytes = width * sizeof(std::uint32_t);
    if (view.isIndexed()) {
        const Palette& palette = view.palette();
        for (int i = 0; i < 256; ++i)
            colors_[static_cast<std::size_t>(i)] = StripPixelOf(palette[i]);
        for (int row = 0; row < count; ++row) {
            const std::uint8_t* from = view.indexRow(top + row);
            std::uint32_t* to = strip + static_cast<std::size_t>(row) * width;
            if (row > 0 && std::memcmp(from, view.indexRow(top + row - 1), width) == 0) {
                std::memcpy(to, to - width, outBytes);
                continue;
            }
            for (std::size_t x = 0; x < width; ++x) to[x] = colors_[from[x]];
        }
        return strip;
    }
    for (int row = 0; row < count; ++row) {
        const PackedColor* from = view.colorRow(top + row);
        std::uint32_t* to = strip + static_cast<std::size_t>(row) * width;
        for (std::size_t x = 0; x < width; ++x) to[x] = StripPixelOf(from[x]);
    }
    return strip;
}

}  // namespace quarn
