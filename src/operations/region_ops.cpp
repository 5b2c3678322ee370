#include "operations/region_ops.h"

#include <algorithm>
#include <cstring>

namespace quarn {

namespace {

// A bitmap of width x height, pixels unset, carrying source's palette and its extent.
Bitmap ShapedLike(const Bitmap& source, int width, int height) {
    Bitmap out;
    out.setPalette(source.palette());
    out.setPaletteExtent(source.paletteExtent());
    out.reshape(width, height, PixelFormat::Indexed8);
    return out;
}

}  // namespace

Rect ClipToPicture(Rect area, int width, int height) {
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, width);
    area.bottom = std::min(area.bottom, height);
    if (area.isEmpty()) return Rect{};
    return area;
}

Bitmap CropBitmap(const Bitmap& source, const Rect& area) {
    const Rect clipped = ClipToPicture(area, source.width(), source.height());
    Bitmap out = ShapedLike(source, clipped.width(), clipped.height());
    for (int y = 0; y < clipped.height(); ++y) {
        std::memcpy(out.indexRow(y), source.indexRow(clipped.top + y) + clipped.left,
                    static_cast<std::size_t>(clipped.width()));
    }
    return out;
}

void FlipHorizontal(Bitmap& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* row = picture.indexRow(y);
        std::reverse(row, row + picture.width());
    }
}

void FlipVertical(Bitmap& picture) {
    for (int top = 0, bottom = picture.height() - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(picture.indexRow(top), picture.indexRow(top) + picture.width(),
                         picture.indexRow(bottom));
    }
}

Bitmap RotateBitmap(const Bitmap& source, Turn turn) {
    const int w = source.width();
    const int h = source.height();
    if (turn == Turn::Half) {
        Bitmap out = ShapedLike(source, w, h);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* from = source.indexRow(y);
            std::reverse_copy(from, from + w, out.indexRow(h - 1 - y));
        }
        return out;
    }
    Bitmap out = ShapedLike(source, h, w);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* from = source.indexRow(y);
        for (int x = 0; x < w; ++x) {
            // Right: source (x, y) lands at (h - 1 - y, x); Left: at (y, w - 1 - x).
            if (turn == Turn::Right) {
                out.indexRow(x)[h - 1 - y] = from[x];
            } else {
                out.indexRow(w - 1 - x)[y] = from[x];
            }
        }
    }
    return out;
}

Rect BlitIndices(const Bitmap& region, Bitmap& target, int x, int y, std::optional<int> leaveOut) {
    const Rect written = ClipToPicture(Rect{x, y, x + region.width(), y + region.height()},
                                       target.width(), target.height());
    for (int row = written.top; row < written.bottom; ++row) {
        const std::uint8_t* from = region.indexRow(row - y) + (written.left - x);
        std::uint8_t* to = target.indexRow(row) + written.left;
        if (!leaveOut) {
            std::memcpy(to, from, static_cast<std::size_t>(written.width()));
            continue;
        }
        const auto skipped = static_cast<std::uint8_t>(*leaveOut);
        for (int i = 0; i < written.width(); ++i) {
            if (from[i] != skipped) to[i] = from[i];
        }
    }
    return written;
}

}  // namespace quarn
