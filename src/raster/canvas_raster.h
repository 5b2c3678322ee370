#pragma once

// What the canvas's source files share: colours in the bitmap's storage form, and writing spans of
// one row with the pen or the brush. Not part of the canvas's interface.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "raster/canvas.h"

namespace quarn {

namespace canvas_detail {

// A paint in the form the bitmap stores it, worked out once per call rather than per pixel: an
// index paint is its index on an Indexed8 bitmap and its palette colour on a TrueColor one; a
// colour paint is its nearest entry on an Indexed8 bitmap and itself on a TrueColor one.
struct Ink {
    std::uint8_t index = 0;
    PackedColor color = 0;
};

inline Ink InkFor(const Bitmap& bitmap, const Paint& paint) {
    Ink ink;
    if (paint.isIndex()) {
        ink.index = static_cast<std::uint8_t>(paint.index());
        ink.color = bitmap.palette()[ink.index];
    } else {
        ink.color = paint.color();
        if (bitmap.isIndexed())
            ink.index = static_cast<std::uint8_t>(bitmap.nearestIndex(paint.color()));
    }
    return ink;
}

// The point must lie inside.
inline void Plot(Bitmap& bitmap, int x, int y, const Ink& ink) {
    if (bitmap.isIndexed())
        bitmap.indexRow(y)[x] = ink.index;
    else
        bitmap.colorRow(y)[x] = ink.color;
}

// Corners may come in any order: a figure dragged up or to the left has them swapped.
inline Rect Normalized(Rect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// A one-pixel dotted pen is three pixels on, three off, counted along the path.
inline bool PenCovers(PenStyle style, long long step) {
    return style == PenStyle::Solid || ((step % 6) + 6) % 6 < 3;
}

// Columns [left, right) of row y, all inside the bitmap, take the ink.
inline void WriteSpan(Bitmap& bitmap, int y, int left, int right, const Ink& ink) {
    if (bitmap.isIndexed())
        std::memset(bitmap.indexRow(y) + left, ink.index, static_cast<std::size_t>(right - left));
    else
        std::fill_n(bitmap.colorRow(y) + left, right - left, ink.color);
}

// The diagonal cross hatch repeats every 8 pixels from the bitmap's origin: the two diagonals of
// each 8 x 8 cell, x == y and x == 7 - y within the cell.
constexpr int kHatchPeriod = 8;

// Columns [left, right) of row y, all inside the bitmap, take the ink where the hatch passes; the
// pixels between its lines keep their colour.
inline void WriteHatchSpan(Bitmap& bitmap, int y, int left, int right, const Ink& ink) {
    // The period is even, so the two diagonals never meet in one pixel of a row.
    const int phase = y % kHatchPeriod;
    for (int column : {phase, kHatchPeriod - 1 - phase}) {
        int x = left + ((column - left % kHatchPeriod) + kHatchPeriod) % kHatchPeriod;
        for (; x < right; x += kHatchPeriod) Plot(bitmap, x, y, ink);
    }
}

// Writes spans of rows with the pen's and the brush's inks, clipped to the bitmap. Span ends come
// as inclusive long long columns, so figures far outside the bitmap pass them unclamped.
class SpanWriter {
public:
    SpanWriter(Bitmap& bitmap, const Pen& pen, const Brush& brush)
        : bitmap_(bitmap),
          pen_(InkFor(bitmap, pen.paint)),
          brush_(InkFor(bitmap, brush.paint)),
          brushStyle_(brush.style) {}

    Bitmap& bitmap() { return bitmap_; }
    bool brushPaints() const { return brushStyle_ != BrushStyle::Clear; }

    // Row y must lie inside the bitmap.
    void pen(int y, long long first, long long last) {
        if (clip(first, last)) WriteSpan(bitmap_, y, int(first), int(last) + 1, pen_);
    }
    void brush(int y, long long first, long long last) {
        if (!brushPaints() || !clip(first, last)) return;
        if (brushStyle_ == BrushStyle::DiagCross)
            WriteHatchSpan(bitmap_, y, int(first), int(last) + 1, brush_);
        else
            WriteSpan(bitmap_, y, int(first), int(last) + 1, brush_);
    }
    void penPixel(int x, int y) { Plot(bitmap_, x, y, pen_); }

private:
    bool clip(long long& first, long long& last) const {
        first = std::max(first, 0LL);
        last = std::min(last, static_cast<long long>(bitmap_.width()) - 1);
        return first <= last;
    }

    Bitmap& bitmap_;
    Ink pen_;
    Ink brush_;
    BrushStyle brushStyle_;
};

}  // namespace canvas_detail

}  // namespace quarn
