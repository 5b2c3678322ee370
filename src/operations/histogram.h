#pragma once

#include <array>
#include <cstdint>

#include "core/bitmap.h"

namespace quarn {

// The numbers behind the Picture menu's "Histogram": pixels counted by brightness, and the bar
// chart drawn from the counts. Each call starts from zero: nothing is kept between runs.

// A pixel's brightness: (red + green + blue) div 3 of its colour (truncating), 0 to 255.
constexpr int Brightness(PackedColor color) {
    return (RedOf(color) + GreenOf(color) + BlueOf(color)) / 3;
}

// Number of pixels of each brightness 0 to 255.
using BrightnessCounts = std::array<std::int64_t, 256>;

// Counts every pixel of the bitmap by the brightness of its colour (an Indexed8 pixel has its
// palette entry's colour). A bitmap with no pixels gives all zeros.
BrightnessCounts CountBrightness(const Bitmap& bitmap);

// The largest of the counts (0 when all are 0): the number the chart's label shows.
std::int64_t LargestCount(const BrightnessCounts& counts);

// The chart, in pixels of its 265 x 265 picture (x to the right, y downwards from the top-left):
// a white picture with black axes, the vertical one covering column 0 from row 0 to row 255 and
// the horizontal one covering row kChartBaseline (256) from column 0 to column 256. The bar of
// brightness p stands in column BarColumn(p) = p + 1 and covers the BarHeight rows from
// kChartBaseline up to kChartBaseline + 1 - height (none for a height of 0), in black.
constexpr int kChartSize = 265;
constexpr int kChartBaseline = 256;
constexpr int BarColumn(int brightness) {
    return brightness + 1;
}

// floor(256 / largest * count + 0.5) in double precision, (256.0 / largest) first: the tallest
// bar is 256 pixels, a count of 1 beside 512 is 1 pixel (halves round up). A largest count of 0
// (a picture with no pixels) throws EditorError "Floating point division by zero".
int BarHeight(std::int64_t count, std::int64_t largest);

// The heights of all 256 bars, scaled by LargestCount(counts); throws as BarHeight when every
// count is 0.
using BarHeights = std::array<int, 256>;
BarHeights HistogramBarHeights(const BrightnessCounts& counts);

}  // namespace quarn
