#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/bitmap.h"
#include "operations/colour_depth.h"

namespace quarn {

// Palette operations on an Indexed8 picture: usage counts, swapping, moving a block, merging
// duplicate colours and setting one entry. Behind the palette panel (drags, the usage view, the
// entry editor) and the command line's "palette usage|swap|move|merge-duplicates|set".
//
// Two ways to change the palette's order:
//  - Remap (the default): the pixels follow their colours. Every pixel keeps its colour and the
//    picture looks the same; the indices of the entries involved change. A remap moves indices
//    and never matches colours again, so a palette with repeated colours keeps every pixel's
//    colour and every index that took no part in the operation. It is one 256-entry table pass
//    over the indices (MapIndices).
//  - KeepIndices: only the palette changes; every pixel keeps its index and may change colour.
//
// Indices given to these functions run from 0 to 255; anything else throws EditorError before the
// picture changes. Operations that remap throw EditorError for a TrueColor picture; KeepIndices
// operations and SetEntryColor work on any picture's palette.

enum class IndexHandling { Remap, KeepIndices };

// How many pixels of an Indexed8 picture hold each index (TrueColor throws EditorError).
using UsageCounts = std::array<std::int64_t, 256>;
UsageCounts CountUsage(const Bitmap& picture);
// The indices no pixel uses, ascending.
std::vector<int> UnusedEntries(const UsageCounts& counts);

// Swaps entries a and b. Remap: the colours change places and every pixel of a becomes b and of b
// becomes a. KeepIndices: the colours change places, the pixels stay. a == b changes nothing.
void SwapEntries(Bitmap& picture, int a, int b, IndexHandling handling = IndexHandling::Remap);

// A reordering of the palette: order[p] is the old index of the entry that ends up at p, and
// newIndex[i] is where old entry i goes (the remap table: pixels of i become newIndex[i]). Each
// is the other's inverse.
struct PaletteOrder {
    ByteTable order{};
    ByteTable newIndex{};
};

// The reordering of moving the block first..last (inclusive) so that its first entry lands at
// dest, the entries it passes over shifting by the block's length to close the gap, as lines
// moved in a list: on 0..7, first 2, last 3, dest 5 gives the order 0 1 4 5 6 2 3 7. Throws
// EditorError for an index outside 0..255, first above last, or a block that would run past 255
// (dest + last - first > 255).
PaletteOrder BlockMoveOrder(int first, int last, int dest);

// Moves the block first..last to dest as BlockMoveOrder describes. Remap: the pixels follow their
// colours (the picture looks the same). KeepIndices: the palette is reordered, the pixels stay.
// Returns the reordering (the window shows it).
PaletteOrder MoveEntries(Bitmap& picture, int first, int last, int dest,
                         IndexHandling handling = IndexHandling::Remap);

// Reorders the palette by `order` (a permutation, as PaletteOrder holds it): remapping the pixels
// so they keep their colours, or keeping the indices. Throws EditorError if `order` repeats an
// index.
void ReorderPalette(Bitmap& picture, const ByteTable& order,
                    IndexHandling handling = IndexHandling::Remap);

// Merges the entries of equal colour (all 32 bits equal): the pixels of each such group move to
// its lowest index, so nothing changes on screen. The other entries of every group keep their
// colours, are used by no pixel afterwards, and are returned ascending ("freed"). A second merge
// changes no pixel and returns the same list, since the duplicates are still there. An Indexed8
// picture is needed (TrueColor throws EditorError).
std::vector<int> MergeDuplicateEntries(Bitmap& picture);
// The remap of that merge: each index to the lowest index of its colour.
ByteTable DuplicateMergeTable(const Palette& palette);

// Gives entry `index` the colour red, green, blue of `color` (the top byte is dropped, as palette
// files hold three bytes an entry). Pixels keep their indices, so those of that entry change
// colour. Throws EditorError for an index outside 0..255.
void SetEntryColor(Bitmap& picture, int index, PackedColor color);

}  // namespace quarn
