#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/bitmap.h"
#include "operations/index_set.h"

namespace quarn {

// Bringing a picture into a palette that is already in force (a game's palette): every pixel
// takes an entry of that palette, the palette itself does not change. Behind the command line's
// "convert --match-palette PAL [--dither none|fs] [--avoid LIST]".

enum class Dithering {
    None,            // each pixel its nearest allowed entry
    FloydSteinberg,  // error diffusion, serpentine rows
};

struct MatchOptions {
    Dithering dithering = Dithering::None;
    // Entries no pixel of the result may use, even where one of them is the exact colour (entries
    // the game reserves). A transparent index is added here by the caller, so that no opaque
    // pixel lands on it.
    IndexSet avoid;
};

// The nearest allowed entry of a palette for any colour, exactly as a search of every allowed
// entry would give it: the entry equal to the colour in all 32 bits if there is one (the lowest
// such index), otherwise the least ColorDistance, the lowest index winning a tie. With nothing
// avoided that is NearestIndex.
//
// Made for many look-ups: the colour cube is cut into cells of 8 x 8 x 8 colours, and each cell
// keeps the short list of entries that can be nearest to some colour in it (an entry whose least
// distance to the cell exceeds the smallest greatest distance of any entry is never nearest
// there). Lists are made when a cell is first asked about, and recent answers are kept in a small
// table of colour -> index, so repeated colours cost one look-up.
class PaletteMatcher {
public:
    // Throws EditorError when `avoid` holds every entry (nothing would be left to match).
    PaletteMatcher(const Palette& palette, const IndexSet& avoid);

    int nearest(PackedColor color) {
        CacheSlot& slot = cache_[CacheSlotOf(color)];
        if (slot.index >= 0 && slot.color == color) return slot.index;
        const int index = search(color);
        slot = {color, index};
        return index;
    }

private:
    static constexpr int kCellShift = 3;  // cells 8 colours wide
    static constexpr int kCellsPerAxis = 256 >> kCellShift;
    static constexpr std::uint32_t kNotBuilt = 0xFFFFFFFF;
    static constexpr int kCacheBits = 12;

    struct Candidate {
        std::uint8_t red, green, blue, index;
    };
    struct CacheSlot {
        PackedColor color = 0;
        int index = -1;  // -1: empty
    };

    static std::size_t CacheSlotOf(PackedColor color) {
        return (color * 2654435761u) >> (32 - kCacheBits);
    }

    int search(PackedColor color);
    void buildCell(int cell);

    Palette palette_;
    IndexSet avoid_;
    // The allowed entries, each distinct colour once (at its lowest index), by channel.
    int entryCount_ = 0;
    std::array<int, 256> red_{}, green_{}, blue_{};
    std::array<std::uint8_t, 256> index_{};
    // Per cell: where its candidate list starts in pool_ (kNotBuilt until asked) and its length.
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint16_t> cellCount_;
    std::vector<Candidate> pool_;
    std::array<CacheSlot, std::size_t{1} << kCacheBits> cache_{};
};

// The picture brought into `palette`: an Indexed8 bitmap of the source's size carrying `palette`,
// no pixel of which uses an entry of options.avoid. The source may be TrueColor or Indexed8 under
// a palette of its own (its pixels' colours count, not their indices).
//  - Dithering::None: each pixel takes PaletteMatcher's nearest allowed entry, so a picture whose
//    colours all stand among the allowed entries comes in exactly.
//  - Dithering::FloydSteinberg: rows alternate direction; each pixel's colour plus the error
//    carried to it (7/16 ahead, 3/16, 5/16 and 1/16 on the next row), clamped to 0..255 per
//    channel, takes its nearest allowed entry, and the difference in red, green and blue is
//    carried on. A flat area keeps its mean colour where the allowed entries surround it.
// Throws EditorError when every entry is avoided.
Bitmap MatchToPalette(const Bitmap& source, const Palette& palette, const MatchOptions& options);

}  // namespace quarn
