#pragma once

#include "core/bitmap.h"

namespace quarn {

// 256 different colours: entry i has red i, so no two entries are alike and a colour tells its
// index. seed moves green and blue, for a second palette unlike the first in every entry.
inline Palette DistinctPalette(int seed = 0) {
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[i] = PackColor(i, (255 - i + seed * 7) & 0xFF, (i * 3 + seed) & 0xFF);
    return p;
}

}  // namespace quarn
