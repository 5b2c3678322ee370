#include "ui/pixel_grid.h"

#include <QImage>
#include <algorithm>
#include <cstdint>

#include "core/bitmap.h"

namespace quarn {

namespace {

// Perceived lightness, 0..255 (the usual luma weights).
int LightnessOf(PackedColor c) {
    return (RedOf(c) * 299 + GreenOf(c) * 587 + BlueOf(c) * 114) / 1000;
}

// At most this many pixels are looked at: a view at 6X on a large screen shows a few hundred
// thousand picture pixels, and the colour is chosen at every paint.
constexpr std::int64_t kMostPixelsLookedAt = 16384;

}  // namespace

std::uint32_t PixelGridLineColor(const Bitmap& picture, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, picture.width());
    bottom = std::min(bottom, picture.height());
    if (left >= right || top >= bottom) return kGridLineOverDark;
    // Every step-th row and column: an even sample of what is shown.
    const std::int64_t pixels = std::int64_t{right - left} * (bottom - top);
    int step = 1;
    while (pixels / (std::int64_t{step} * step) > kMostPixelsLookedAt) ++step;
    std::int64_t light = 0;
    std::int64_t counted = 0;
    const Palette& palette = picture.palette();
    for (int y = top; y < bottom; y += step)
        for (int x = left; x < right; x += step) {
            const PackedColor c =
                picture.isIndexed() ? palette[picture.indexRow(y)[x]] : picture.colorRow(y)[x];
            light += LightnessOf(c) >= 128 ? 1 : 0;
            ++counted;
        }
    return 2 * light >= counted ? kGridLineOverLight : kGridLineOverDark;
}

void DrawPixelGrid(QImage& screen, const PixelGrid& grid, const Bitmap* shown, int shownTop) {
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
    // Whether screen pixel (x, y) shows the picture's pixel as the middle of its block does:
    // where it does not, an outline or a tool's figure lies on it and stays in sight. Outlines run
    // along the blocks' edges, never through their middles (the factor is 6 or more).
    const auto showsBlock = [&](int x, int y) {
        if (!shown) return true;
        const auto middle = [z](std::int64_t at, std::int64_t offset) {
            const std::int64_t within = ((at + offset) % z + z) % z;
            return at - within + z / 2;
        };
        const std::int64_t mx = std::min<std::int64_t>(middle(x, grid.offsetX), shown->width() - 1);
        const std::int64_t my =
            std::min<std::int64_t>(middle(y, grid.offsetY) + shownTop, shown->height() - 1);
        const int sy = y + shownTop;
        if (mx < 0 || my < 0 || sy >= shown->height() || x >= shown->width()) return true;
        const auto column = static_cast<std::size_t>(mx);
        const auto row = static_cast<int>(my);
        if (shown->isIndexed()) return shown->indexRow(sy)[x] == shown->indexRow(row)[column];
        return shown->colorRow(sy)[x] == shown->colorRow(row)[column];
    };
    const QRgb line = grid.lineColor;
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<QRgb*>(screen.scanLine(y));
        if (startsInnerBlock(std::int64_t{y} + grid.offsetY)) {
            for (int x = left; x < right; ++x)
                if (showsBlock(x, y)) row[x] = line;
            continue;
        }
        // The first inner column at or after left, then every z columns.
        const std::int64_t shiftedLeft = std::int64_t{left} + grid.offsetX;
        std::int64_t x = left + (z - shiftedLeft % z) % z;
        if (x + grid.offsetX == 0) x += z;
        for (; x < right; x += z) {
            const int column = static_cast<int>(x);
            if (showsBlock(column, y)) row[x] = line;
        }
    }
}

}  // namespace quarn
