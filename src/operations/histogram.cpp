#include "operations/histogram.h"

#include <algorithm>
#include <cmath>

#include "core/checked_division.h"

namespace quarn {

namespace {

// How many pixels hold each index. Four interleaved tables: a run of one index (a flat area)
// would otherwise wait on its own counter's last increment at every pixel.
std::array<std::int64_t, 256> CountIndices(const std::uint8_t* pixel, std::size_t count) {
    std::array<std::array<std::uint32_t, 256>, 4> partial{};
    std::size_t i = 0;
    // At most 64 million pixels: a partial table never overflows 32 bits.
    for (; i + 4 <= count; i += 4) {
        ++partial[0][pixel[i]];
        ++partial[1][pixel[i + 1]];
        ++partial[2][pixel[i + 2]];
        ++partial[3][pixel[i + 3]];
    }
    for (; i < count; ++i) ++partial[0][pixel[i]];
    std::array<std::int64_t, 256> total{};
    for (int k = 0; k < 256; ++k)
        total[k] = std::int64_t{partial[0][k]} + partial[1][k] + partial[2][k] + partial[3][k];
    return total;
}

}  // namespace

BrightnessCounts CountBrightness(const Bitmap& bitmap) {
    BrightnessCounts counts{};
    if (bitmap.isEmpty()) return counts;
    const std::size_t count = static_cast<std::size_t>(bitmap.width()) * bitmap.height();
    if (bitmap.isIndexed()) {
        // Count the indices, then fold each index's count into its colour's brightness.
        const auto perIndex = CountIndices(bitmap.indexRow(0), count);
        for (int k = 0; k < 256; ++k) counts[Brightness(bitmap.palette()[k])] += perIndex[k];
    } else {
        const PackedColor* pixel = bitmap.colorRow(0);
        for (std::size_t i = 0; i < count; ++i) ++counts[Brightness(pixel[i])];
    }
    return counts;
}

std::int64_t LargestCount(const BrightnessCounts& counts) {
    return *std::max_element(counts.begin(), counts.end());
}

int BarHeight(std::int64_t count, std::int64_t largest) {
    const double scale = CheckedDivide(256.0, static_cast<double>(largest));
    return static_cast<int>(std::floor(scale * static_cast<double>(count) + 0.5));
}

BarHeights HistogramBarHeights(const BrightnessCounts& counts) {
    const std::int64_t largest = LargestCount(counts);
    BarHeights heights{};
    for (int p = 0; p < 256; ++p) heights[p] = BarHeight(counts[p], largest);
    return heights;
}

}  // namespace quarn
