#pragma once

#include <algorithm>
#include <cstdint>

#include "core/bitmap.h"

namespace quarn {

// The photo-like picture and the palette the matching benchmarks use, in integer arithmetic only
// so that scripts/compare-match makes the very same bytes for the other side of its comparison
// (it checks them against the checksum the benchmark reports).

// A 32-bit linear congruential generator: the same numbers in any language.
struct BenchRandom {
    std::uint32_t state;
    std::uint32_t next() {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    }
};

// 640 x 480, smooth gradients (red left to right, green top to bottom, blue a triangle wave along
// the diagonal) with noise of -12..12 on every channel, clamped.
inline Bitmap PhotoLikePicture() {
    Bitmap picture(640, 480, PixelFormat::TrueColor);
    BenchRandom random{20261217};
    for (int y = 0; y < 480; ++y) {
        PackedColor* row = picture.colorRow(y);
        for (int x = 0; x < 640; ++x) {
            const int wave = (x + 2 * y) % 512;
            const int base[3] = {x * 255 / 639, y * 255 / 479, wave < 256 ? wave : 511 - wave};
            int channel[3];
            for (int c = 0; c < 3; ++c)
                channel[c] =
                    std::clamp(base[c] + static_cast<int>(random.next() % 25) - 12, 0, 255);
            row[x] = PackColor(channel[0], channel[1], channel[2]);
        }
    }
    return picture;
}

// A game-like palette: a 6 x 6 x 6 colour cube, then 40 colours at random.
inline Palette BenchMatchPalette() {
    Palette palette{};
    int i = 0;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) palette[i++] = PackColor(r * 51, g * 51, b * 51);
    BenchRandom random{777};
    for (; i < 256; ++i) {
        const int r = static_cast<int>(random.next() & 0xFF);
        const int g = static_cast<int>(random.next() & 0xFF);
        const int b = static_cast<int>(random.next() & 0xFF);
        palette[i] = PackColor(r, g, b);
    }
    return palette;
}

// FNV-1a over the picture's red, green, blue bytes (row by row) and the palette's: what the
// comparison script checks its own copy against.
inline std::uint32_t MatchInputChecksum(const Bitmap& picture, const Palette& palette) {
    std::uint32_t hash = 2166136261u;
    auto add = [&hash](int byte) {
        hash ^= static_cast<std::uint32_t>(byte);
        hash *= 16777619u;
    };
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const PackedColor c = picture.colorRow(y)[x];
            add(RedOf(c));
            add(GreenOf(c));
            add(BlueOf(c));
        }
    }
    for (PackedColor c : palette) {
        add(RedOf(c));
        add(GreenOf(c));
        add(BlueOf(c));
    }
    return hash;
}

}  // namespace quarn
