#pragma once

#include <cstdint>
#include <random>

#include "core/bitmap.h"

namespace quarn {

// Seeded random indices under a seeded random palette; with repeatedColours, every colour of the
// palette appears at four indices, so a writer that matches colours instead of keeping indices
// shows itself.
inline Bitmap RandomIndexedPicture(int width, int height, unsigned seed,
                                   bool repeatedColours = false) {
    std::mt19937 gen(seed);
    Bitmap picture(width, height, PixelFormat::Indexed8);
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = gen() & 0xFFFFFF;
    if (repeatedColours)
        for (int i = 0; i < 256; ++i) palette[i] = palette[i / 4];
    picture.setPalette(palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.indexRow(y)[x] = static_cast<std::uint8_t>(gen() & 0xFF);
    return picture;
}

// A picture of 64 entries whose colours repeat, entry 9 transparent: what a PNG keeps beyond the
// indices, so that an output which lost any of it differs when read back.
inline Bitmap ShortPalettePicture(int width, int height, unsigned seed) {
    Bitmap picture = RandomIndexedPicture(width, height, seed, /*repeatedColours=*/true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.indexRow(y)[x] %= 64;
    Palette palette = picture.palette();
    for (int i = 64; i < 256; ++i) palette[static_cast<std::size_t>(i)] = 0;
    picture.setPalette(palette);
    picture.setPaletteExtent(PaletteExtent{64, 9, {}, false});
    return picture;
}

}  // namespace quarn
