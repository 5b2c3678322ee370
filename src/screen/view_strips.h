#pragma once

#include <QImage>
#include <array>

#include "core/bitmap.h"

namespace quarn {

// The view's picture as the screen draws it, 32-bit RGB, made a strip of rows at a time while
// painting. A whole 32-bit copy of the view would stay resident beside the 8-bit view bitmap the
// tools draw on (1.8 MB for a 705 x 662 view) only to spare a table look-up a pixel per paint;
// nearly every paint follows a change of the view anyway, and a paint of part of the view renders
// only that part's rows.
//
// The strip's storage is reused while the view keeps its width, so painting allocates nothing.
class ViewStrips {
public:
    static constexpr int kRows = 32;

    // Renders `count` (1..kRows) rows of view from row `top` into the strip's first rows and
    // returns the strip (the view's width, kRows high). Rows equal to the row above (a magnified
    // picture repeats each row Z times) are copied from the row already rendered.
    QImage& render(const Bitmap& view, int top, int count);

private:
    QImage strip_;
    std::array<QRgb, 256> colors_{};
};

}  // namespace quarn
