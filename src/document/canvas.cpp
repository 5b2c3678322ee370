#include "document/canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// A colour in the form the bitmap stores it, matched once per call rather than per pixel.
struct Ink {
    std::uint8_t index = 0;
    PackedColor color = 0;
};

Ink InkFor(const Bitmap& bitmap, PackedColor color) {
    Ink ink;
    ink.color = color;
    if (bitmap.isIndexed()) ink.index = static_cast<std::uint8_t>(bitmap.nearestIndex(color));
    return ink;
}

// The point must lie inside.
void Plot(Bitmap& bitmap, int x, int y, const Ink& ink) {
    if (bitmap.isIndexed())
        bitmap.indexRow(y)[x] = ink.index;
    else
        bitmap.colorRow(y)[x] = ink.color;
}

// Corners may come in any order, as GDI accepts them.
Rect Normalized(Rect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

void FillClipped(Bitmap& bitmap, const Rect& r, const Ink& ink) {
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    const int right = std::min(r.right, bitmap.width());
    const int bottom = std::min(r.bottom, bitmap.height());
    if (left >= right || top >= bottom) return;
    const int count = right - left;
    for (int y = top; y < bottom; ++y) {
        if (bitmap.isIndexed())
            std::memset(bitmap.indexRow(y) + left, ink.index, static_cast<std::size_t>(count));
        else
            std::fill_n(bitmap.colorRow(y) + left, count, ink.color);
    }
}

// A one-pixel dotted GDI pen is three pixels on, three off, counted along the path.
bool PenCovers(PenStyle style, long long step) {
    return style == PenStyle::Solid || step % 6 < 3;
}

// The steps i in [first, end) of a walk start + i * direction (direction -1 or 1, i below
// length) whose coordinate falls in [0, limit). Lets figures that reach far outside the bitmap
// walk only their visible part.
std::pair<long long, long long> VisibleSteps(long long start, int direction, long long limit,
                                             long long length) {
    const long long lo = direction > 0 ? -start : start - limit + 1;
    const long long hi = direction > 0 ? limit - start : start + 1;
    return {std::max(lo, 0LL), std::min(hi, length)};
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

void Canvas::setBrushColor(PackedColor color) {
    brush_.color = color;
    if (brush_.style == BrushStyle::Clear) brush_.style = BrushStyle::Solid;
}

void Canvas::setBrushStyle(BrushStyle style) {
    brush_.style = style;
    if (style == BrushStyle::Clear) brush_.color = kWhite;
}

PackedColor Canvas::pixel(int x, int y) const {
    return bitmap_->contains(x, y) ? bitmap_->colorAt(x, y) : kInvalidColor;
}

void Canvas::setPixel(int x, int y, PackedColor color) {
    if (bitmap_->contains(x, y)) Plot(*bitmap_, x, y, InkFor(*bitmap_, color));
}

void Canvas::fillRect(const Rect& r) {
    // The diagonal cross pattern comes with the drawing tools; until then it fills solid.
    if (brush_.style == BrushStyle::Clear) return;
    FillClipped(*bitmap_, Normalized(r), InkFor(*bitmap_, brush_.color));
}

void Canvas::rectangle(const Rect& r) {
    const Rect box = Normalized(r);
    if (box.isEmpty()) return;
    // Wide pens come with the drawing tools; every pen draws one pixel wide for now.
    const long long left = box.left;
    const long long top = box.top;
    const long long right = static_cast<long long>(box.right) - 1;  // last column of the outline
    const long long bottom = static_cast<long long>(box.bottom) - 1;
    if (brush_.style != BrushStyle::Clear && right - left > 1 && bottom - top > 1)
        FillClipped(*bitmap_, Rect{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                    InkFor(*bitmap_, brush_.color));

    // The outline runs clockwise from the top-left corner, each pixel once, so a dotted pen's
    // pattern continues around the corners.
    const Ink ink = InkFor(*bitmap_, pen_.color);
    long long step = 0;
    auto run = [&](long long x, long long y, int dx, int dy, long long length) {
        if (length <= 0) return;
        const bool alongX = dx != 0;
        const long long fixed = alongX ? y : x;
        const long long fixedLimit = alongX ? bitmap_->height() : bitmap_->width();
        if (fixed >= 0 && fixed < fixedLimit) {
            const auto [first, end] =
                VisibleSteps(alongX ? x : y, alongX ? dx : dy,
                             alongX ? bitmap_->width() : bitmap_->height(), length);
            for (long long i = first; i < end; ++i)
                if (PenCovers(pen_.style, step + i))
                    Plot(*bitmap_, static_cast<int>(x + i * dx), static_cast<int>(y + i * dy), ink);
        }
        step += length;
    };
    run(left, top, 1, 0, right - left + 1);
    run(right, top + 1, 0, 1, bottom - top);
    if (bottom > top) run(right - 1, bottom, -1, 0, right - left);
    if (right > left) run(left, bottom - 1, 0, -1, bottom - top - 1);
}

void Canvas::lineTo(int x, int y) {
    const long long x0 = penX_;
    const long long y0 = penY_;
    penX_ = x;
    penY_ = y;
    const long long dx = x - x0;
    const long long dy = y - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Step i (0 <= i < major) moves one pixel along the longer axis and round(i * minor / major)
    // along the other, halves away from the start: the start is drawn, the end left out.
    const long long major = xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    const long long minor = xMajor ? (dy < 0 ? -dy : dy) : (dx < 0 ? -dx : dx);
    if (major == 0) return;
    const int majorDir = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorDir = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long majorStart = xMajor ? x0 : y0;
    const long long minorStart = xMajor ? y0 : x0;
    const long long majorLimit = xMajor ? bitmap_->width() : bitmap_->height();
    const long long minorLimit = xMajor ? bitmap_->height() : bitmap_->width();
    const auto [first, end] = VisibleSteps(majorStart, majorDir, majorLimit, major);
    if (first >= end) return;

    // Start the error term at the first visible step: i * minor = q * major + r. Both factors are
    // below 2^32, so the product fits unsigned 64 bits.
    const unsigned long long umajor = static_cast<unsigned long long>(major);
    const unsigned long long product =
        static_cast<unsigned long long>(first) * static_cast<unsigned long long>(minor);
    long long q = static_cast<long long>(product / umajor);
    long long r = static_cast<long long>(product % umajor);
    const Ink ink = InkFor(*bitmap_, pen_.color);
    for (long long i = first; i < end; ++i) {
        const long long along = majorStart + i * majorDir;
        const long long across = minorStart + (q + (2 * r >= major ? 1 : 0)) * minorDir;
        if (across >= 0 && across < minorLimit && PenCovers(pen_.style, i)) {
            if (xMajor)
                Plot(*bitmap_, static_cast<int>(along), static_cast<int>(across), ink);
            else
                Plot(*bitmap_, static_cast<int>(across), static_cast<int>(along), ink);
        }
        r += minor;
        if (r >= major) {
            r -= major;
            ++q;
        }
    }
}

void Canvas::draw(int x, int y, const Bitmap& source) {
    if (&source == bitmap_) {
        // Drawing a bitmap onto itself would read pixels it has already overwritten.
        const Bitmap copy = source;
        draw(x, y, copy);
        return;
    }
    Bitmap& dest = *bitmap_;
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right =
        std::min<long long>(static_cast<long long>(x) + source.width(), dest.width());
    const long long bottom =
        std::min<long long>(static_cast<long long>(y) + source.height(), dest.height());
    if (left >= right || top >= bottom) return;
    const int destX = static_cast<int>(left);
    const int sourceX = static_cast<int>(left - x);
    const int count = static_cast<int>(right - left);
    PixelTranslator translator(source, dest);
    for (int row = static_cast<int>(top); row < bottom; ++row) {
        const int sourceY = static_cast<int>(row - static_cast<long long>(y));
        if (translator.isStraight())
            std::memcpy(RowAt(dest, row, destX), RowAt(source, sourceY, sourceX),
                        count * BytesPerPixel(dest));
        else
            translator.convert(sourceY, sourceX, dest, row, destX, count);
    }
}

void Canvas::stretchDraw(const Rect& dest, const Bitmap& source) {
    if (source.isEmpty() || dest.isEmpty()) return;
    if (&source == bitmap_) {
        const Bitmap copy = source;
        stretchDraw(dest, copy);
        return;
    }
    Bitmap& target = *bitmap_;
    const long long destWidth = static_cast<long long>(dest.right) - dest.left;
    const long long destHeight = static_cast<long long>(dest.bottom) - dest.top;
    const int left = std::max(dest.left, 0);
    const int top = std::max(dest.top, 0);
    const int right = std::min(dest.right, target.width());
    const int bottom = std::min(dest.bottom, target.height());
    if (left >= right || top >= bottom) return;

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
