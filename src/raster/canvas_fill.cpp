// Filling with the brush: rectangles and flood fills.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/canvas.h"
#include "raster/canvas_raster.h"

namespace quarn {

using namespace canvas_detail;

namespace {

// One plane of pixels of one storage type, rows without padding.
template <typename T>
struct Plane {
    T* pixels;
    int width;
    int height;

    T* row(int y) const { return pixels + static_cast<std::size_t>(y) * width; }
};

// Runs of equal pixels are found eight bytes at a time: a word of the row XORed with the target
// repeated in every byte is zero where all eight match, and its lowest (highest) set byte is the
// first (last) one that differs.
constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

std::uint64_t LoadWord(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Byte position, in memory order, of the first (last) non-zero byte of a non-zero word.
int FirstSetByte(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(word) / 8;
    return std::countl_zero(word) / 8;
}
int LastSetByte(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) return 7 - std::countl_zero(word) / 8;
    return 7 - std::countr_zero(word) / 8;
}

// The first column from x on (x within the row) that is not `target`, or the width.
int RunEnd(const std::uint8_t* row, int x, int width, std::uint8_t target) {
    const std::uint64_t pattern = kEveryByte * target;
    for (; x + 8 <= width; x += 8) {
        const std::uint64_t differs = LoadWord(row + x) ^ pattern;
        if (differs != 0) return x + FirstSetByte(differs);
    }
    while (x < width && row[x] == target) ++x;
    return x;
}
int RunEnd(const PackedColor* row, int x, int width, PackedColor target) {
    return static_cast<int>(
        std::find_if(row + x, row + width, [target](PackedColor c) { return c != target; }) - row);
}

// The first column of the run of `target` that ends at column x (which holds target).
int RunStart(const std::uint8_t* row, int x, std::uint8_t target) {
    const std::uint64_t pattern = kEveryByte * target;
    for (; x >= 8; x -= 8) {
        const std::uint64_t differs = LoadWord(row + x - 8) ^ pattern;
        if (differs != 0) return x - 8 + LastSetByte(differs) + 1;
    }
    while (x > 0 && row[x - 1] == target) --x;
    return x;
}
int RunStart(const PackedColor* row, int x, PackedColor target) {
    while (x > 0 && row[x - 1] == target) --x;
    return x;
}

// The first column in [x, end) that holds `target`, or end.
int FindTarget(const std::uint8_t* row, int x, int end, std::uint8_t target) {
    const void* found = std::memchr(row + x, target, static_cast<std::size_t>(end - x));
    return found ? static_cast<int>(static_cast<const std::uint8_t*>(found) - row) : end;
}
int FindTarget(const PackedColor* row, int x, int end, PackedColor target) {
    return static_cast<int>(std::find(row + x, row + end, target) - row);
}

void FillRun(std::uint8_t* row, int first, int last, std::uint8_t value) {
    std::memset(row + first, value, static_cast<std::size_t>(last - first + 1));
}
void FillRun(PackedColor* row, int first, int last, PackedColor value) {
    std::fill(row + first, row + last + 1, value);
}

// Replaces the 4-connected area of `target` pixels around (x, y) by `replacement` (which must
// differ), telling onRun(y, first, last) of every run it fills. Filled runs no longer hold the
// target, which is all the bookkeeping it needs; pending runs live on a heap stack, never the call
// stack. Each pending run is one that was filled, with the neighbouring row still to scan under
// it.
template <typename T, typename OnRun>
void FillArea(const Plane<T>& plane, int x, int y, T target, T replacement, OnRun&& onRun) {
    struct Pending {
        int y;
        int first;
        int last;
        int dy;  // the row to scan is y + dy
    };
    std::vector<Pending> pending;
    auto fill = [&](T* row, int rowY, int first, int last) {
        FillRun(row, first, last, replacement);
        onRun(rowY, first, last);
    };

    T* seedRow = plane.row(y);
    const int seedFirst = RunStart(seedRow, x, target);
    const int seedLast = RunEnd(seedRow, x, plane.width, target) - 1;
    fill(seedRow, y, seedFirst, seedLast);
    pending.push_back({y, seedFirst, seedLast, 1});
    pending.push_back({y, seedFirst, seedLast, -1});

    while (!pending.empty()) {
        const Pending from = pending.back();
        pending.pop_back();
        const int rowY = from.y + from.dy;
        if (rowY < 0 || rowY >= plane.height) continue;
        T* row = plane.row(rowY);
        int at = from.first;
        while (at <= from.last) {
            at = FindTarget(row, at, from.last + 1, target);
            if (at > from.last) break;
            const int first = at == from.first ? RunStart(row, at, target) : at;
            const int last = RunEnd(row, at, plane.width, target) - 1;
            fill(row, rowY, first, last);
            pending.push_back({rowY, first, last, from.dy});
            // A run reaching past the one above it may also reach back round a corner.
            if (first < from.first - 1) pending.push_back({rowY, first, from.first - 2, -from.dy});
            if (last > from.last + 1) pending.push_back({rowY, from.last + 2, last, -from.dy});
            at = last + 2;  // last + 1 is not the target
        }
    }
}

}  // namespace

void Canvas::fillRect(const Rect& r) {
    SpanWriter writer(*bitmap_, pen_, brush_);
    if (!writer.brushPaints()) return;
    const Rect box = Normalized(r);
    const int left = std::max(box.left, 0);
    const int top = std::max(box.top, 0);
    const int right = std::min(box.right, bitmap_->width());
    const int bottom = std::min(box.bottom, bitmap_->height());
    if (left >= right || top >= bottom) return;
    guard({left, top, right, bottom});
    for (int y = top; y < bottom; ++y) writer.brush(y, left, right - 1);
}

Rect Canvas::floodFill(int x, int y) {
    Bitmap& bitmap = *bitmap_;
    if (brush_.style == BrushStyle::Clear || !bitmap.contains(x, y)) return {};
    // Where the area ends is known only once it is filled.
    guard({0, 0, bitmap.width(), bitmap.height()});
    const Ink ink = InkFor(bitmap, brush_.paint);
    // The rectangle round every run the fill reached: the pixels it may have changed.
    Rect reached{x, y, x + 1, y + 1};
    const auto reach = [&reached](int row, int first, int last) {
        reached.left = std::min(reached.left, first);
        reached.right = std::max(reached.right, last + 1);
        reached.top = std::min(reached.top, row);
        reached.bottom = std::max(reached.bottom, row + 1);
    };

    if (brush_.style == BrushStyle::Solid) {
        // Filled pixels take the brush at once; an area that already has it changes nothing.
        if (bitmap.isIndexed()) {
            const std::uint8_t target = bitmap.indexRow(y)[x];
            if (target == ink.index) return {};
            FillArea(Plane<std::uint8_t>{bitmap.indexRow(0), bitmap.width(), bitmap.height()}, x, y,
                     target, ink.index, reach);
        } else {
            const PackedColor target = bitmap.colorRow(y)[x];
            if (target == ink.color) return {};
            FillArea(Plane<PackedColor>{bitmap.colorRow(0), bitmap.width(), bitmap.height()}, x, y,
                     target, ink.color, reach);
        }
        return reached;
    }

    // A hatched brush leaves most of the area as it was, so the area is found on a plane of its
    // own (1 where a pixel equals the one at (x, y)) before the hatch is written over its runs.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(bitmap.width()) * bitmap.height());
    for (int row = 0; row < bitmap.height(); ++row) {
        std::uint8_t* to = mask.data() + static_cast<std::size_t>(row) * bitmap.width();
        if (bitmap.isIndexed()) {
            const std::uint8_t target = bitmap.indexRow(y)[x];
            const std::uint8_t* from = bitmap.indexRow(row);
            for (int i = 0; i < bitmap.width(); ++i) to[i] = from[i] == target;
        } else {
            const PackedColor target = bitmap.colorRow(y)[x];
            const PackedColor* from = bitmap.colorRow(row);
            for (int i = 0; i < bitmap.width(); ++i) to[i] = from[i] == target;
        }
    }
    FillArea(Plane<std::uint8_t>{mask.data(), bitmap.width(), bitmap.height()}, x, y,
             std::uint8_t{1}, std::uint8_t{2}, [&](int row, int first, int last) {
                 WriteHatchSpan(bitmap, row, first, last + 1, ink);
                 reach(row, first, last);
             });
    return reached;
}

}  // namespace quarn
