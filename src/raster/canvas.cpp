// Pen and brush, single pixels, and copies of whole bitmaps onto the canvas.
#include "raster/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "raster/canvas_raster.h"

namespace quarn {

using namespace canvas_detail;

namespace {

// The part of a stretch's destination that is drawn: inside the clip and the target.
Rect StretchedArea(const Rect& dest, const Rect& clip, const Bitmap& target) {
    const Rect area{std::max({dest.left, clip.left, 0}), std::max({dest.top, clip.top, 0}),
                    std::min({dest.right, clip.right, target.width()}),
                    std::min({dest.bottom, clip.bottom, target.height()})};
    return area.isEmpty() ? Rect{} : area;
}

// Destination columns [destX, destX + length) that all show source column sourceX.
struct ColumnRun {
    int destX;
    int length;
    int sourceX;
};

// Turns source pixels into the destination's storage. Indices go through a table that is the
// identity when both palettes agree, so a copied picture keeps its bytes even under a palette
// with repeated colours; otherwise each source entry goes to its nearest destination entry.
// Every coordinate handed in must lie inside its bitmap.
class PixelTranslator {
public:
    PixelTranslator(const Bitmap& source, const Bitmap& dest) : source_(source), dest_(dest) {
        if (source.isIndexed() && dest.isIndexed()) {
            straight_ = source.palette() == dest.palette();
            for (int i = 0; i < 256; ++i)
                table_[i] = static_cast<std::uint8_t>(
                    straight_ ? i : dest.nearestIndex(source.palette()[i]));
        } else {
            straight_ = !source.isIndexed() && !dest.isIndexed();
        }
    }

    // Rows can be copied byte for byte.
    bool isStraight() const { return straight_; }

    // Writes count pixels of dest row dy from column dx on, from source row sy from column sx on.
    void convert(int sy, int sx, Bitmap& dest, int dy, int dx, int count) {
        if (dest.isIndexed()) {
            std::uint8_t* to = dest.indexRow(dy) + dx;
            if (source_.isIndexed()) {
                const std::uint8_t* from = source_.indexRow(sy) + sx;
                for (int i = 0; i < count; ++i) to[i] = table_[from[i]];
            } else {
                const PackedColor* from = source_.colorRow(sy) + sx;
                for (int i = 0; i < count; ++i) to[i] = nearest(from[i]);
            }
        } else {
            PackedColor* to = dest.colorRow(dy) + dx;
            for (int i = 0; i < count; ++i) to[i] = source_.colorAt(sx + i, sy);
        }
    }

    // Fills each run of dest row dy with its source pixel from row sy: the blocks of a magnified
    // row, each converted once.
    void convertRuns(int sy, const std::vector<ColumnRun>& runs, Bitmap& dest, int dy) {
        if (dest.isIndexed()) {
            std::uint8_t* to = dest.indexRow(dy);
            for (const ColumnRun& run : runs) {
                const std::uint8_t index = source_.isIndexed()
                                               ? table_[source_.indexRow(sy)[run.sourceX]]
                                               : nearest(source_.colorRow(sy)[run.sourceX]);
                std::memset(to + run.destX, index, static_cast<std::size_t>(run.length));
            }
        } else {
            PackedColor* to = dest.colorRow(dy);
            for (const ColumnRun& run : runs)
                std::fill_n(to + run.destX, run.length, source_.colorAt(run.sourceX, sy));
        }
    }

private:
    // Neighbouring pixels mostly share a colour: match each run of one colour once.
    std::uint8_t nearest(PackedColor color) {
        if (lastIndex_ < 0 || color != lastColor_) {
            lastColor_ = color;
            lastIndex_ = dest_.nearestIndex(color);
        }
        return static_cast<std::uint8_t>(lastIndex_);
    }

    const Bitmap& source_;
    const Bitmap& dest_;
    bool straight_ = false;
    std::uint8_t table_[256] = {};
    PackedColor lastColor_ = 0;
    int lastIndex_ = -1;
};

std::size_t BytesPerPixel(const Bitmap& bitmap) {
    return bitmap.isIndexed() ? 1 : sizeof(PackedColor);
}

void* RowAt(Bitmap& bitmap, int y, int x) {
    if (bitmap.isIndexed()) return bitmap.indexRow(y) + x;
    return bitmap.colorRow(y) + x;
}

const void* RowAt(const Bitmap& bitmap, int y, int x) {
    if (bitmap.isIndexed()) return bitmap.indexRow(y) + x;
    return bitmap.colorRow(y) + x;
}

}  // namespace

void Canvas::guard(const Rect& area) const {
    if (!guard_) return;
    const Rect r = Normalized(area);
    const Rect clipped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, bitmap_->width()),
                       std::min(r.bottom, bitmap_->height())};
    if (!clipped.isEmpty()) guard_->aboutToPaint(clipped);
}

Rect Canvas::penReach(const Rect& r) const {
    const Rect box = Normalized(r);
    // A wide pen is centred on the path: half its width on either side, and one more for rounding.
    const long long reach = pen_.width / 2 + 2;
    const auto clamp = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, -2147483647LL, 2147483647LL));
    };
    return {clamp(box.left - reach), clamp(box.top - reach), clamp(box.right + reach),
            clamp(box.bottom + reach)};
}

void Canvas::setBrushPaint(Paint paint) {
    brush_.paint = paint;
    if (brush_.style == BrushStyle::Clear) brush_.style = BrushStyle::Solid;
}

void Canvas::setBrushStyle(BrushStyle style) {
    brush_.style = style;
    if (style == BrushStyle::Clear) brush_.paint = Paint::Color(kWhite);
}

PackedColor Canvas::pixel(int x, int y) const {
    return bitmap_->contains(x, y) ? bitmap_->colorAt(x, y) : kInvalidColor;
}

int Canvas::pixelIndex(int x, int y) const {
    if (!bitmap_->contains(x, y)) return -1;
    if (bitmap_->isIndexed()) return bitmap_->indexRow(y)[x];
    return bitmap_->nearestIndex(bitmap_->colorRow(y)[x]);
}

void Canvas::setPixel(int x, int y, PackedColor color) {
    if (!bitmap_->contains(x, y)) return;
    guard({x, y, x + 1, y + 1});
    Plot(*bitmap_, x, y, InkFor(*bitmap_, Paint::Color(color)));
}

Rect PlacedWithin(int x, int y, int width, int height, int boundWidth, int boundHeight) {
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(static_cast<long long>(x) + width, boundWidth);
    const long long bottom = std::min<long long>(static_cast<long long>(y) + height, boundHeight);
    if (left >= right || top >= bottom) return Rect{};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
            static_cast<int>(bottom)};
}

void Canvas::draw(int x, int y, const Bitmap& source) {
    if (&source == bitmap_) {
        // Drawing a bitmap onto itself would read pixels it has already overwritten.
        const Bitmap copy = source;
        draw(x, y, copy);
        return;
    }
    Bitmap& dest = *bitmap_;
    const Rect area =
        PlacedWithin(x, y, source.width(), source.height(), dest.width(), dest.height());
    if (area.isEmpty()) return;
    guard(area);
    const int destX = area.left;
    const int sourceX = static_cast<int>(area.left - static_cast<long long>(x));
    const int count = area.width();
    PixelTranslator translator(source, dest);
    for (int row = area.top; row < area.bottom; ++row) {
        const int sourceY = static_cast<int>(row - static_cast<long long>(y));
        if (translator.isStraight())
            std::memcpy(RowAt(dest, row, destX), RowAt(source, sourceY, sourceX),
                        count * BytesPerPixel(dest));
        else
            translator.convert(sourceY, sourceX, dest, row, destX, count);
    }
}

void Canvas::stretchDraw(const Rect& dest, const Bitmap& source) {
    stretchDraw(dest, source, {0, 0, bitmap_->width(), bitmap_->height()});
}

void Canvas::stretchDraw(const Rect& dest, const Bitmap& source, const Rect& clip) {
    if (source.isEmpty() || dest.isEmpty()) return;
    if (&source == bitmap_) {
        const Bitmap copy = source;
        stretchDraw(dest, copy, clip);
        return;
    }
    Bitmap& target = *bitmap_;
    const long long destWidth = static_cast<long long>(dest.right) - dest.left;
    const long long destHeight = static_cast<long long>(dest.bottom) - dest.top;
    const Rect area = StretchedArea(dest, clip, target);
    if (area.isEmpty()) return;
    guard(area);
    const auto [left, top, right, bottom] = area;

    // This runs at every pointer move over the view. The columns are mapped once, as runs of
    // destination columns that show one source column (a magnified pixel's width); each source
    // row is converted once, and a row that repeats the one above is copied from it. Unscaled
    // columns read the source row as one stretch.
    const int count = right - left;
    const bool unscaledColumns = destWidth == source.width();
    const int sourceX = unscaledColumns ? left - dest.left : 0;
    std::vector<ColumnRun> runs;
    if (!unscaledColumns) {
        for (int x = left; x < right; ++x) {
            const int sourceColumn = static_cast<int>((static_cast<long long>(x) - dest.left) *
                                                      source.width() / destWidth);
            if (!runs.empty() && runs.back().sourceX == sourceColumn)
                ++runs.back().length;
            else
                runs.push_back({x, 1, sourceColumn});
        }
    }
    PixelTranslator translator(source, target);
    const std::size_t rowBytes = count * BytesPerPixel(target);
    int previousSourceY = -1;
    for (int y = top; y < bottom; ++y) {
        const int sourceY =
            static_cast<int>((static_cast<long long>(y) - dest.top) * source.height() / destHeight);
        if (sourceY == previousSourceY)
            std::memcpy(RowAt(target, y, left), RowAt(target, y - 1, left), rowBytes);
        else if (!unscaledColumns)
            translator.convertRuns(sourceY, runs, target, y);
        else if (translator.isStraight())
            std::memcpy(RowAt(target, y, left), RowAt(source, sourceY, sourceX), rowBytes);
        else
            translator.convert(sourceY, sourceX, target, y, left, count);
        previousSourceY = sourceY;
    }
}

void Canvas::stretchDrawLeavingOut(const Rect& dest, const Bitmap& source, const Rect& clip,
                                   int leaveOut) {
    if (!source.isIndexed() || &source == bitmap_) {
        stretchDraw(dest, source, clip);
        return;
    }
    if (source.isEmpty() || dest.isEmpty()) return;
    Bitmap& target = *bitmap_;
    const long long destWidth = static_cast<long long>(dest.right) - dest.left;
    const long long destHeight = static_cast<long long>(dest.bottom) - dest.top;
    const Rect area = StretchedArea(dest, clip, target);
    if (area.isEmpty()) return;
    guard(area);
    const auto [left, top, right, bottom] = area;
    // Drawn at every present while a region floats: each column's source column is worked out
    // once, not on every row.
    std::vector<int> sourceColumns;
    sourceColumns.reserve(static_cast<std::size_t>(right - left));
    for (int x = left; x < right; ++x)
        sourceColumns.push_back(
            static_cast<int>((static_cast<long long>(x) - dest.left) * source.width() / destWidth));
    PixelTranslator translator(source, target);
    for (int y = top; y < bottom; ++y) {
        const int sourceY =
            static_cast<int>((static_cast<long long>(y) - dest.top) * source.height() / destHeight);
        const std::uint8_t* row = source.indexRow(sourceY);
        for (int x = left; x < right; ++x) {
            const int sourceX = sourceColumns[static_cast<std::size_t>(x - left)];
            if (row[sourceX] != leaveOut) translator.convert(sourceY, sourceX, target, y, x, 1);
        }
    }
}

}  // namespace quarn
