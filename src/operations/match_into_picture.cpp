/*
 * Matches a picture's colours to the entries of another's palette that may be used, then gives the
 * result that palette and its extent, so its indices mean the same in both.
 */
#include "operations/match_into_picture.h"

#include "operations/palette_match.h"

namespace quarn {

IndexSet EntriesNotToMatch(const Bitmap& target) {
    const PaletteExtent& extent = target.paletteExtent();
    IndexSet avoid;
    for (int i = extent.count; i < 256; ++i) avoid.set(static_cast<std::size_t>(i));
    if (extent.transparentIndex >= 0) avoid.set(static_cast<std::size_t>(extent.transparentIndex));
    // A count of 1 with transparent index 0 would bar all 256 entries.
    return avoid.all() ? IndexSet{} : avoid;
}

Bitmap MatchIntoPicture(const Bitmap& source, const Bitmap& target) {
    Bitmap matched = MatchToPalette(source, target.palette(),
                                    MatchOptions{Dithering::None, EntriesNotToMatch(target)});
    matched.setPalette(target.palette());
    matched.setPaletteExtent(target.paletteExtent());
    return matched;
}

}  // namespace quarn
