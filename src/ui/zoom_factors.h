#pragma once

#include <array>

namespace quarn {

// The view's zoom factors, smallest first: one zoom button each, and the steps of the "+"/"-"
// keys and of Ctrl + wheel.
inline constexpr std::array<int, 6> kZoomFactors{1, 2, 4, 6, 8, 10};

// The factor after current in direction (+1 larger, -1 smaller); 0 when there is none or current
// is not one of the factors.
int NeighbourZoomFactor(int current, int direction);

}  // namespace quarn
