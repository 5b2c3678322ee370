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
// Made for many look-ups, without giving up exactness. The colour cube is cut into blocks of
// 64 x 64 x 64 colours and those into cells of 32 x 32 x 32. A block keeps the entries that can be
// nearest somewhere in it: an entry whose least distance to the block exceeds the smallest
// greatest distance of any entry never is. A cell narrows its block's list the same way, then drops
// every entry that another one beats at every colour of the cell (ColorDistance adds up channel by
// channel, so that is decided at the cell's faces). A cell left with one entry has its answer for
// every colour in it; the others keep a short list, searched eight entries at a time. (Cells of
// that size balance the work of making lists against the work of searching them, measured on a
// noisy photo-like picture.)
// Blocks and cells are worked out when first asked about, and the answers of listed cells are kept
// in a small table of colour -> index, so a repeated colour costs one look-up.
class PaletteMatcher {
public:
    // Throws EditorError when `avoid` holds every entry (nothing would be left to match).
    PaletteMatcher(const Palette& palette, const IndexSet& avoid);

    int nearest(PackedColor color) {
        if (!shadowed_.empty()) {
            const int exact = shadowedMatch(color);
            if (exact >= 0) return exact;
        }
        const std::size_t cell = CellOf(color);
        std::uint32_t word = cells_[cell];
        if (word == kNotBuilt) word = cells_[cell] = buildCell(cell);
        if (word < kListFlag) return static_cast<int>(word);  // one entry for the whole cell
        CacheSlot& slot = cache_[CacheSlotOf(color)];
        if (slot.index >= 0 && slot.color == color) return slot.index;
        const int index = searchList(word, color);
        slot = {color, index};
        return index;
    }

private:
    static constexpr int kBlockShift = 6;  // blocks 64 colours wide
    static constexpr int kCellShift = 5;   // cells 32 colours wide
    static constexpr int kBlocksPerAxis = 256 >> kBlockShift;
    static constexpr int kCellsPerAxis = 256 >> kCellShift;
    // A cell's word: an index below 256 (the cell's one entry), kNotBuilt, or kListFlag plus its
    // list: the first of its chunks in chunks_ (bits 6 and up) and how many (bits 0 to 5).
    static constexpr std::uint32_t kNotBuilt = 0xFFFFFFFF;
    static constexpr std::uint32_t kListFlag = 0x80000000;
    static constexpr int kCacheBits = 12;

    struct Candidate {
        std::uint8_t red, green, blue, index;
    };
    // Eight entries of a cell's list side by side, so that one vector instruction takes a channel
    // of all eight; lanes past the list's end hold a colour far outside the cube.
    static constexpr int kLanes = 8;
    static constexpr std::int16_t kFarAway = 1000;
    struct alignas(16) Chunk {
        std::int16_t red[kLanes], green[kLanes], blue[kLanes];
        std::uint8_t index[kLanes];
    };
    struct CacheSlot {
        PackedColor color = 0;
        int index = -1;  // -1: empty
    };

    static std::size_t CellOf(PackedColor color) {
        constexpr int kBits = 8 - kCellShift;
        constexpr std::uint32_t kMask = (1u << kBits) - 1;
        return ((color >> kCellShift) & kMask) |
               ((color >> (8 + kCellShift - kBits)) & (kMask << kBits)) |
               ((color >> (16 + kCellShift - 2 * kBits)) & (kMask << (2 * kBits)));
    }
    static std::size_t CacheSlotOf(PackedColor color) {
        return (color * 2654435761u) >> (32 - kCacheBits);
    }

    int shadowedMatch(PackedColor color) const;
    const std::vector<std::uint8_t>& blockList(int block);
    std::uint32_t buildCell(std::size_t cell);
    int searchList(std::uint32_t word, PackedColor color) const;

    Palette palette_;
    // The allowed entries, each distinct 32-bit colour once (at its lowest index), in index order.
    int entryCount_ = 0;
    std::array<Candidate, 256> entries_{};
    // Allowed entries that share red, green and blue with a lower allowed entry but not the top
    // byte: found only by an exact 32-bit match (almost always none).
    std::vector<std::uint8_t> shadowed_;
    // Per block, its entries (positions in entries_), made on first use.
    std::vector<std::vector<std::uint8_t>> blocks_;
    std::vector<bool> blockBuilt_;
    // Per cell, its word (see kListFlag); the lists, in index order.
    std::vector<std::uint32_t> cells_;
    std::vector<Chunk> chunks_;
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
