#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// The view's picture as the screen draws it, 32-bit RGB, made a strip of rows at a time while
// painting. A whole 32-bit copy of the view would stay resident beside the 8-bit view bitmap the
// tools draw on (1.8 MB for a 705 x 662 view) only to spare a table look-up a pixel per paint;
// nearly every paint follows a change of the view anyway, and a paint of part of the view renders
// only that part's rows.
//
// A strip's pixels are 0xFFRRGGBB words, rows back to back: the layout of Qt's Format_RGB32, so
// the window wraps them in an image without copying, while this library needs no GUI library.
// The strip's storage is reused while the view keeps its width, so painting allocates nothing.
class ViewStrips {
public:
    static constexpr int kRows = 32;

    // Renders `count` (1..kRows) rows of view from row `top` into the strip's first rows and
    // returns the strip (the view's width, kRows high; null for a view of no width). Rows equal
    // to the row above (a magnified picture repeats each row Z times) are copied from the row
    // already rendered.
    std::uint32_t* render(const Bitmap& view, int top, int count);
    // The width of the strip last rendered.
    int width() const { return width_; }

private:
    std::vector<std::uint32_t> strip_;
    int width_ = 0;
    std::array<std::uint32_t, 256> colors_{};
};

// A colour as a strip's pixel.
inline std::uint32_t StripPixelOf(PackedColor c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(RedOf(c)) << 16) |
           (static_cast<std::uint32_t>(GreenOf(c)) << 8) | static_cast<std::uint32_t>(BlueOf(c));
}

}  // namespace quarn
