/*
 * Steps through the ascending factor table by position, so uneven gaps between factors need no
 * arithmetic.
 */
#include "ui/zoom_factors.h"

#include <algorithm>
#include <cstddef>

namespace quarn {

int NeighbourZoomFactor(int current, int direction) {
    const auto at = std::find(kZoomFactors.begin(), kZoomFactors.end(), current);
    if (at == kZoomFactors.end()) return 0;
    // From 10 (index 5), direction +1 gives index 6, factor 12.
    const auto index = (at - kZoomFactors.begin()) + direction;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(kZoomFactors.size())) return 0;
    return kZoomFactors[static_cast<std::size_t>(index)];
}

}  // namespace quarn
