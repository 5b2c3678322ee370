#include "document/stroke_backup.h"

#include <algorithm>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quarn {

namespace {

// Kept tiles of more bytes than this are given back to the system when they go: the allocator
// would otherwise keep them resident behind what was allocated after them (the undo step that
// recorded the painting), and a fill of a large picture would leave its whole size in memory.
constexpr std::size_t kReturnedBytes = std::size_t{16} << 20;

}  // namespace

void StrokeBackup::Clear() {
    const bool large = HeldBytes() > kReturnedBytes;
    if (keptTiles_ != 0) tiles_.clear();
    keptTiles_ = 0;
#if defined(__GLIBC__)
    if (large) malloc_trim(0);
#else
    (void)large;
#endif
}

std::size_t StrokeBackup::HeldBytes() const {
    return keptTiles_ * static_cast<std::size_t>(kTile) * kTile;
}

void StrokeBackup::aboutToPaint(const Rect& area) {
    if (!picture_.isIndexed() || area.isEmpty()) return;
    if (keptTiles_ == 0 || width_ != picture_.width() || height_ != picture_.height()) {
        // A new picture (or the first area since the last clear): a fresh, empty grid.
        tiles_.clear();
        keptTiles_ = 0;
        width_ = picture_.width();
        height_ = picture_.height();
        across_ = (width_ + kTile - 1) / kTile;
        const int down = (height_ + kTile - 1) / kTile;
        tiles_.resize(static_cast<std::size_t>(across_) * static_cast<std::size_t>(down));
    }
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.right, width_);
    const int bottom = std::min(area.bottom, height_);
    for (int ty = top / kTile; ty * kTile < bottom; ++ty) {
        for (int tx = left / kTile; tx * kTile < right; ++tx) {
            auto& tile = tiles_[static_cast<std::size_t>(ty) * across_ + tx];
            if (tile) continue;
            tile = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{kTile} * kTile);
            const int x0 = tx * kTile;
            const int y0 = ty * kTile;
            const int columns = std::min(kTile, width_ - x0);
            const int rows = std::min(kTile, height_ - y0);
            for (int y = 0; y < rows; ++y)
                std::memcpy(tile.get() + static_cast<std::size_t>(y) * kTile,
                            picture_.indexRow(y0 + y) + x0, static_cast<std::size_t>(columns));
            ++keptTiles_;
        }
    }
}

void StrokeBackup::CopyBefore(const Rect& area, std::uint8_t* out) const {
    const std::size_t stride = static_cast<std::size_t>(area.width());
    const bool anyKept =
        keptTiles_ != 0 && width_ == picture_.width() && height_ == picture_.height();
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint8_t* to = out + static_cast<std::size_t>(y - area.top) * stride;
        const std::uint8_t* row = picture_.indexRow(y);
        if (!anyKept) {
            std::memcpy(to, row + area.left, stride);
            continue;
        }
        const int ty = y / kTile;
        // Tile by tile along the row: a kept tile gives its row, any other the picture's.
        for (int x = area.left; x < area.right;) {
            const int tx = x / kTile;
            const int end = std::min(area.right, (tx + 1) * kTile);
            const auto& tile = tiles_[static_cast<std::size_t>(ty) * across_ + tx];
            const std::uint8_t* from = tile ? tile.get() +
                                                  static_cast<std::size_t>(y - ty * kTile) * kTile +
                                                  (x - tx * kTile)
                                            : row + x;
            std::memcpy(to + (x - area.left), from, static_cast<std::size_t>(end - x));
            x = end;
        }
    }
}

}  // namespace quarn
