#include "operations/region_ops.h"

#include <algorithm>
#include <cstring>

#include "operations/region_kernels.h"

namespace quarn {

namespace {

// Makes out a bitmap of width x height, pixels unset (its storage reused where it is large
// enough), carrying source's palette and its extent.
void ShapeLike(const Bitmap& source, int width, int height, Bitmap& out) {
    out.setPalette(source.palette());
    out.setPaletteExtent(source.paletteExtent());
    out.reshape(width, height, PixelFormat::Indexed8);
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

void CropInto(const Bitmap& source, const Rect& area, Bitmap& out) {
    const Rect clipped = ClipToPicture(area, source.width(), source.height());
    ShapeLike(source, clipped.width(), clipped.height(), out);
    for (int y = 0; y < clipped.height(); ++y) {
        std::memcpy(out.indexRow(y), source.indexRow(clipped.top + y) + clipped.left,
                    static_cast<std::size_t>(clipped.width()));
    }
}

Bitmap CropBitmap(const Bitmap& source, const Rect& area) {
    Bitmap out;
    CropInto(source, area, out);
    return out;
}

void FlipHorizontal(Bitmap& picture) {
    for (int y = 0; y < picture.height(); ++y)
        ReverseBytesInPlace(picture.indexRow(y), picture.width());
}

void FlipVertical(Bitmap& picture) {
    for (int top = 0, bottom = picture.height() - 1; top < bottom; ++top, --bottom)
        SwapBytes(picture.indexRow(top), picture.indexRow(bottom), picture.width());
}

void RotateInto(const Bitmap& source, Turn turn, Bitmap& out) {
    const int w = source.width();
    const int h = source.height();
    if (turn == Turn::Half) {
        ShapeLike(source, w, h, out);
        TurnHalf(source.indexRow(0), w, h, out.indexRow(0));
        return;
    }
    ShapeLike(source, h, w, out);
    // A quarter turn reads the source by rows and writes the result by columns: done pixel by
    // pixel, every write would land on another cache line. The rows are turned in blocks whose
    // source and result lines both stay in the cache.
    TurnQuarter(source.indexRow(0), w, h, out.indexRow(0), turn == Turn::Right);
}

Bitmap RotateBitmap(const Bitmap& source, Turn turn) {
    Bitmap out;
    RotateInto(source, turn, out);
    return out;
}

Rect BlitIndices(const Bitmap& region, Bitmap& target, int x, int y, std::optional<int> leaveOut) {
    const Rect written =
        PlacedWithin(x, y, region.width(), region.height(), target.width(), target.height());
    if (written.isEmpty()) return Rect{};
    // An index no pixel can hold leaves nothing out.
    if (leaveOut && (*leaveOut < 0 || *leaveOut > 255)) leaveOut.reset();
    const auto width = static_cast<std::size_t>(written.width());
    for (int row = written.top; row < written.bottom; ++row) {
        const std::uint8_t* from = region.indexRow(row - y) + (written.left - x);
        std::uint8_t* to = target.indexRow(row) + written.left;
        if (!leaveOut) {
            std::memcpy(to, from, width);
            continue;
        }
        const auto skipped = static_cast<std::uint8_t>(*leaveOut);
        for (std::size_t i = 0; i < width; ++i) {
            if (from[i] != skipped) to[i] = from[i];
        }
    }
    return written;
}

}  // namespace quarn
