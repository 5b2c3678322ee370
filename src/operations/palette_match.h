#pragma once

#include <array>
#include <cstdint>
#include <memory>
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
// Made for a picture's worth of look-ups, nearly all of them different colours, without giving up
// exactness:
//  - The colour cube is cut into 512 boxes 32 colours wide. A box, when first asked about, keeps
//    the entries that can be nearest somewhere in it: those whose least distance to the box is
//    within the smallest greatest distance of any entry, less every entry that another one beats
//    at every colour of the box (ColorDistance adds up channel by channel, so that is decided at
//    the box's faces). Usually two to eight are left.
//  - Each box is cut into 512 cells 4 colours wide, and a table of one byte a cell (256 KB for the
//    whole cube) holds the cell's answer where one entry beats each of the others at every colour
//    of the cell. Whether it does is again decided channel by channel: per pair of entries, a row
//    of eight cells is settled by a few vector compares, and the box's 512 cells are filled at
//    once. On a photo-like picture three pixels in four find their answer there.
//  - Every other cell holds one chosen byte, the "sentinel": an index no colour ever gets if
//    there is one (an avoided or repeated entry), otherwise the entry with the least room around
//    it. A colour whose cell holds the sentinel is searched among its box's entries, eight at a
//    time in vector lanes, in index order: PHMINPOSUW (SSE4.1, used when the processor has it)
//    gives the least distance and the first lane holding it, which is the lowest-index rule; a
//    plain loop does the same elsewhere. So the sentinel's own colours come out right, only
//    slower. A box with more than kMostForCells entries leaves all its cells to the search.
//    Nearly every box keeps eight entries or fewer, one chunk, and that chunk is kept a second
//    time where the box's number alone finds it (32 KB for all boxes).
// nearestOfRun() looks up a whole run of colours first, then gathers the places of the sentinel
// sixteen answers at a time (a table of the set bits of each mask byte, so no branch depends on
// the picture) and searches those few, so neither loop has a branch to mispredict.
// matchDithered() cannot gather: each pixel's colour depends on the entry the one before took.
// With PHMINPOSUW it searches the box's first chunk for every pixel alongside the table look-up,
// so that a split cell, whose branch is mispredicted, has its answer ready when the branch is
// settled, and it clamps a colour to the cube behind a branch seldom taken. Those waits are most
// of its time, so the table's rows are also placed to spare the cache (see CellAt).
// Memory: the 256 KB table, a 64-byte chunk per eight entries of each box made, a few KB more.
class PaletteMatcher {
public:
    // How the box lists are searched: with the fastest instructions the processor has, or with
    // a plain loop any processor runs (so that tests check both).
    enum class SearchPath { Fastest, Portable };

    // Throws EditorError when `avoid` holds every entry (nothing would be left to match).
    PaletteMatcher(const Palette& palette, const IndexSet& avoid,
                   SearchPath path = SearchPath::Fastest);

    int nearest(PackedColor color) {
        if (!shadowed_.empty()) {
            const int exact = shadowedMatch(color);
            if (exact >= 0) return exact;
        }
        const std::uint8_t known = cells_[CellOf(color)];
        return known != sentinel_ ? known : resolve(color);
    }

    // nearest() of the colour with these channels (each 0 to 255), its top byte 0.
    int nearestOfChannels(int red, int green, int blue) {
        if (!shadowed_.empty()) return nearest(PackColor(red, green, blue));
        const std::uint8_t known = cells_[CellAt(static_cast<std::uint32_t>(red) >> 2,
                                                 static_cast<std::uint32_t>(green) >> 2,
                                                 static_cast<std::uint32_t>(blue) >> 2)];
        return known != sentinel_ ? known : resolve(PackColor(red, green, blue));
    }

    // nearest() of each of `count` colours, into out.
    void nearestOfRun(const PackedColor* colors, std::uint8_t* out, int count);

    // Floyd-Steinberg of `source` into `result` (Indexed8, the source's size), as MatchToPalette
    // describes it.
    void matchDithered(const Bitmap& source, Bitmap& result);

    const Palette& palette() const { return palette_; }

private:
    static constexpr int kBoxes = 512;
    // Boxes with more entries than this search every colour: settling their cells pair by pair
    // would cost more than it saves.
    static constexpr int kMostForCells = 12;

    struct Candidate {
        std::uint8_t red, green, blue, index;
    };
    // Eight entries of a box side by side, so that one vector instruction takes a channel of all
    // eight; lanes past the list's end hold a colour farther from every colour than any entry.
    static constexpr int kLanes = 8;
    static constexpr std::int16_t kFarAway = 1000;
    struct alignas(16) Chunk {
        std::int16_t red[kLanes], green[kLanes], blue[kLanes];
        std::uint8_t index[kLanes];
    };

    // The cell of red / 4, green / 4 and blue / 4 (each 0 to 63): a box's cells along blue lie
    // side by side, a 64-byte line holds a whole row along blue, and the rows of one green go to
    // different cache sets for different reds (the green is crossed with the red), where they
    // would otherwise be 4 KB apart and all compete for one set.
    static std::size_t CellAt(std::uint32_t red4, std::uint32_t green4, std::uint32_t blue4) {
        return blue4 | ((green4 ^ red4) << 6) | (red4 << 12);
    }
    // The same from a packed colour, in shifts and masks the compiler makes vector code of.
    static std::size_t CellOf(PackedColor color) {
        return ((color >> 18) & 0x3F) | (((color >> 4) ^ (color << 4)) & 0xFC0) |
               ((color << 10) & 0x3F000);
    }
    // The box of a colour: blue / 32 + 8 * (green / 32) + 64 * (red / 32).
    static int BoxOf(PackedColor color) {
        return static_cast<int>(((color >> 21) & 0x7) | ((color >> 10) & 0x38) |
                                ((color << 1) & 0x1C0));
    }

    static bool HasMinPos();
    int shadowedMatch(PackedColor color) const;
    void chooseSentinel();
    int resolve(PackedColor color);
    void buildBox(int box);
    void settleCells(int box, const std::uint8_t* survivors, int count);
    int searchList(std::uint32_t word, PackedColor color) const;
    void finishRunWithMinPos(const PackedColor* colors, std::uint8_t* out, int count);
    void ditherWithMinPos(const Bitmap& source, Bitmap& result);

    Palette palette_;
    bool useMinPos_ = false;
    // The allowed entries, each distinct 32-bit colour once (at its lowest index), in index order,
    // and their channels side by side for loops the compiler turns into vector code.
    int entryCount_ = 0;
    std::array<Candidate, 256> entries_{};
    // (Past the last entry, far away.)
    alignas(16) std::array<std::int16_t, 256> reds_{}, greens_{}, blues_{};
    // Allowed entries that share red, green and blue with a lower allowed entry but not the top
    // byte: found only by an exact 32-bit match (almost always none).
    std::vector<std::uint8_t> shadowed_;
    std::uint8_t sentinel_ = 0;
    // One byte a cell: its entry, or the sentinel (search the box's list).
    std::unique_ptr<std::uint8_t[]> cells_;
    // Per box, its list: the first of its chunks in chunks_ (bits 6 and up) and how many (bits 0
    // to 5; a made box has at least one, so a word of 0 is a box not made yet).
    std::array<std::uint32_t, kBoxes> lists_{};
    std::vector<Chunk> chunks_;
    // Each made box's first chunk again, at a place its box number gives (32 KB): most boxes
    // have one chunk, and this spares a look-up on the way to it.
    std::unique_ptr<Chunk[]> boxChunks_;
    // The cells of a run's colours.
    std::vector<std::uint32_t> places_;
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

// The same with a matcher kept from earlier pictures (its palette and avoided entries): the boxes
// and cells it has settled are not worked out again, so a batch of pictures under one palette
// pays for each part of the colour cube once.
Bitmap MatchToPalette(const Bitmap& source, PaletteMatcher& matcher, Dithering dithering);

}  // namespace quarn
