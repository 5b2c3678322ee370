#include "ui/pixel_grid.h"

#include <QImage>
#include <algorithm>
#include <cstdint>

namespace quarn {

namespace {

QRgb GridColorOver(QRgb pixel) {
    return pixel ^ 0x00808080u;
}

}  // namespace

void DrawPixelGrid(QImage& screen, const PixelGrid& grid) {
    if (grid.zoom < kPixelGridMinZoom || screen.isNull()) return;
    if (screen.format() != QImage::Format_RGB32 && screen.format() != QImage::Format_ARGB32) return;
    const std::int64_t z = grid.zoom;
    // The part of the screen the picture covers.
    const int left = static_cast<int>(std::max<std::int64_t>(0, -std::int64_t{grid.offsetX}));
    const int top = static_cast<int>(std::max<std::int64_t>(0, -std::int64_t{grid.offsetY}));
    const int right = static_cast<int>(
        std::clamp<std::int64_t>(grid.pictureWidth * z - grid.offsetX, 0, screen.width()));
    const int bottom = static_cast<int>(
        std::clamp<std::int64_t>(grid.pictureHeight * z - grid.offsetY, 0, screen.height()));
    if (left >= right || top >= bottom) return;

    // A view column x starts a block when x + offsetX is a multiple of the factor; the picture's
    // own left edge (x + offsetX == 0) is not between two pixels.
    const auto startsInnerBlock = [z](std::int64_t shifted) {
        return shifted > 0 && shifted % z == 0;
    };
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(screen.scanLine(y));
        if (startsInnerBlock(std::int64_t{y} + grid.offsetY)) {
            for (int x = left; x < right; ++x) row[x] = GridColorOver(row[x]);
            continue;
        }
        // The first inner column at or after left, then every z columns.
        const std::int64_t shiftedLeft = std::int64_t{left} + grid.offsetX;
        std::int64_t x = left + (z - shiftedLeft % z) % z;
        if (x + grid.offsetX == 0) x += z;
        for (; x < right; x += z) row[x] = GridColorOver(row[x]);
    }
}

}  // namespace quarn
