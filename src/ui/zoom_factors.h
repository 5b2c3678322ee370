#pragma once

#include <array>
#include <cstddef>

namespace quarn {

// The view's zoom factors, smallest first: the steps of the "+"/"-" keys and of Ctrl + wheel.
// The first kZoomButtonCount have a zoom button each; the larger ones are reached by stepping
// alone (a 16 x 16 sprite is 512 screen pixels at the largest).
inline constexpr std::array<int, 10> kZoomFactors{1, 2, 4, 6, 8, 10, 12, 16, 24, 32};
inline constexpr std::size_t kZoomButtonCount = 6;

// The factor after current in direction (+1 larger, -1 smaller); 0 when there is none or current
// is not one of the factors.
int NeighbourZoomFactor(int current, int direction);

}  // namespace quarn
