// Pictures brought into the palette in force: each pixel its nearest allowed entry, or
// Floyd-Steinberg (palette_match_dither.cpp); the matcher itself is palette_matcher.cpp.

#include "operations/palette_match.h"

#include <array>

namespace quarn {

namespace {

void MatchPlain(const Bitmap& source, PaletteMatcher& matcher, Bitmap& result) {
    const std::size_t count = static_cast<std::size_t>(source.width()) * source.height();
    std::uint8_t* out = result.indexRow(0);
    if (source.isIndexed()) {
        // 256 colours at most: match each once, then one table pass.
        std::array<std::uint8_t, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<std::uint8_t>(matcher.nearest(source.palette()[i]));
        const std::uint8_t* in = source.indexRow(0);
        for (std::size_t i = 0; i < count; ++i) out[i] = table[in[i]];
        return;
    }
    for (int y = 0; y < source.height(); ++y)
        matcher.nearestOfRun(source.colorRow(y), result.indexRow(y), source.width());
}

}  // namespace

Bitmap MatchToPalette(const Bitmap& source, PaletteMatcher& matcher, Dithering dithering) {
    Bitmap result(source.width(), source.height(), PixelFormat::Indexed8);
    result.setPalette(matcher.palette());
    if (result.isEmpty()) return result;
    if (dithering == Dithering::FloydSteinberg) {
        matcher.matchDithered(source, result);
    } else {
        MatchPlain(source, matcher, result);
    }
    return result;
}

Bitmap MatchToPalette(const Bitmap& source, const Palette& palette, const MatchOptions& options) {
    PaletteMatcher matcher(palette, options.avoid);  // refuses an all-avoided palette first
    return MatchToPalette(source, matcher, options.dithering);
}

}  // namespace quarn
