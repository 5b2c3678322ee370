/*
 * Rearranges, merges and recolours the entries of a picture's palette and counts how its pixels
 * use them. An operation that remaps checks its arguments first, then builds a table from old
 * index to new and sends the pixels through it with RemapPixels. Palette changes are made on a
 * separate copy and handed back whole through setPalette, after any pixel pass. Moving a block is
 * BlockMoveOrder followed by ReorderPalette, while merging rewrites pixels only and leaves the
 * palette alone. Nothing is kept between calls.
 */
#include "operations/palette_ops.h"

#include <algorithm>

#include "core/errors.h"
#include "core/text.h"

namespace quarn {

namespace {

// `what` completes the message: "block's first" with 300 reads "The block's first index 300 is
// outside the palette".
void CheckIndex(int index, const char* what) {
    if (index < 0 || index > 255) {
        throw EditorError(Substitute(
            "The %1 index %2 is outside the palette: indices run from 0 to 255", {what, index}));
    }
}

void CheckIndexed(const Bitmap& picture) {
    if (!picture.isIndexed()) {
        throw EditorError(
            "The picture holds colours, not palette indices: its pixels cannot follow the "
            "palette");
    }
}

ByteTable IdentityTable() {
    ByteTable table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i);
    return table;
}

bool IsIdentity(const ByteTable& table) {
    for (int i = 0; i < 256; ++i)
        if (table[i] != i) return false;
    return true;
}

// The pass only when it moves something: a picture whose table is the identity is left as is.
void RemapPixels(Bitmap& picture, const ByteTable& table) {
    if (!IsIdentity(table)) MapIndices(picture, table);
}

}  // namespace

UsageCounts CountUsage(const Bitmap& picture) {
    CheckIndexed(picture);
    UsageCounts total{};
    if (picture.isEmpty()) return total;
    const std::uint8_t* pixel = picture.indexRow(0);
    // Widened before multiplying, so a large picture does not overflow int. The count spans all
    // rows from row 0's pointer, which relies on rows lying end to end without padding.
    const std::size_t count = static_cast<std::size_t>(picture.width()) * picture.height();
    // Four interleaved tables: a flat area would otherwise wait on one counter's last increment at
    // every pixel. Each pass adds at most 2^31 to a 32-bit counter before it is folded.
    constexpr std::size_t kChunk = std::size_t{1} << 31;
    for (std::size_t start = 0; start < count; start += kChunk) {
        const std::size_t end = count - start > kChunk ? start + kChunk : count;
        std::array<std::array<std::uint32_t, 256>, 4> partial{};
        std::size_t i = start;
        for (; i + 4 <= end; i += 4) {
            ++partial[0][pixel[i]];
            ++partial[1][pixel[i + 1]];
            ++partial[2][pixel[i + 2]];
            ++partial[3][pixel[i + 3]];
        }
        // The up to three pixels left over: of 10, two rounds take 0 to 7 and table 0 takes 8 and
        // 9.
        for (; i < end; ++i) ++partial[0][pixel[i]];
        // The first operand is 64-bit, so the whole sum is; four 32-bit counters added as they are
        // could wrap.
        for (int k = 0; k < 256; ++k)
            total[k] += std::int64_t{partial[0][k]} + partial[1][k] + partial[2][k] + partial[3][k];
    }
    return total;
}

std::vector<int> UnusedEntries(const UsageCounts& counts) {
    std::vector<int> unused;
    for (int i = 0; i < 256; ++i)
        if (counts[i] == 0) unused.push_back(i);
    return unused;
}

void SwapEntries(Bitmap& picture, int a, int b, IndexHandling handling) {
    CheckIndex(a, "first");
    CheckIndex(b, "second");
    if (handling == IndexHandling::Remap) CheckIndexed(picture);
    // Comes after the checks, so a bad index or a TrueColor remap throws even when a equals b.
    if (a == b) return;
    Palette palette = picture.palette();
    std::swap(palette[a], palette[b]);
    if (handling == IndexHandling::Remap) {
        ByteTable table = IdentityTable();
        table[a] = static_cast<std::uint8_t>(b);
        table[b] = static_cast<std::uint8_t>(a);
        RemapPixels(picture, table);
    }
    picture.setPalette(palette);
}

PaletteOrder BlockMoveOrder(int first, int last, int dest) {
    CheckIndex(first, "block's first");
    CheckIndex(last, "block's last");
    CheckIndex(dest, "destination");
    if (first > last) {
        throw EditorError(Substitute("The block %1-%2 runs backwards: give its lower index first",
                                     {first, last}));
    }
    const int length = last - first + 1;
    // Moving 250-255 to 251 has length 6 and would end at 256, so it is refused.
    if (dest + length - 1 > 255) {
        throw EditorError(Substitute("The block %1-%2 moved to %3 would run past entry 255 (to %4)",
                                     {first, last, dest, dest + length - 1}));
    }
    // The entries outside the block keep their order and fill the positions the block leaves
    // free; the block takes dest..dest + length - 1.
    PaletteOrder result;
    int outside = 0;  // next old index outside the block
    for (int p = 0; p < 256; ++p) {
        int old;
        if (p >= dest && p < dest + length) {
            old = first + (p - dest);
        } else {
            // With first 2, last 3, dest 5, positions 0 and 1 take 0 and 1, then `outside` reaches
            // 2 and jumps to 4. Positions 2 to 4 take 4 to 6, 5 and 6 take the block, and 7 takes
            // 7.
            if (outside == first) outside = last + 1;
            old = outside++;
        }
        result.order[p] = static_cast<std::uint8_t>(old);
        result.newIndex[old] = static_cast<std::uint8_t>(p);
    }
    return result;
}

void ReorderPalette(Bitmap& picture, const ByteTable& order, IndexHandling handling) {
    std::array<bool, 256> seen{};
    ByteTable newIndex{};
    for (int p = 0; p < 256; ++p) {
        // 256 byte values without a repeat must name every entry, so this test alone proves a
        // permutation and leaves no gap in newIndex.
        if (seen[order[p]]) {
            throw EditorError(Substitute("The new palette order names entry %1 twice", {order[p]}));
        }
        seen[order[p]] = true;
        newIndex[order[p]] = static_cast<std::uint8_t>(p);
    }
    if (handling == IndexHandling::Remap) CheckIndexed(picture);
    Palette palette{};
    for (int p = 0; p < 256; ++p) palette[p] = picture.palette()[order[p]];
    // The pixels need the inverse of `order`: if order[5] is 2, old entry 2 now sits at 5, so
    // pixels of 2 become 5.
    if (handling == IndexHandling::Remap) RemapPixels(picture, newIndex);
    picture.setPalette(palette);
}

PaletteOrder MoveEntries(Bitmap& picture, int first, int last, int dest, IndexHandling handling) {
    const PaletteOrder result = BlockMoveOrder(first, last, dest);
    ReorderPalette(picture, result.order, handling);
    return result;
}

ByteTable DuplicateMergeTable(const Palette& palette) {
    // Sorted by colour, then index: each run of one colour starts with its lowest index.
    std::array<std::uint64_t, 256> keyed{};
    // The colour sits above the 8 index bits: entries 3 and 7 of colour 0x00FF0000 give keys
    // 0xFF000003 and 0xFF000007, which sort side by side, and both map to 3.
    for (int i = 0; i < 256; ++i) keyed[i] = (std::uint64_t{palette[i]} << 8) | std::uint64_t(i);
    std::sort(keyed.begin(), keyed.end());
    ByteTable table{};
    std::uint8_t lowest = 0;
    for (int k = 0; k < 256; ++k) {
        const auto index = static_cast<std::uint8_t>(keyed[k] & 0xFF);
        if (k == 0 || (keyed[k] >> 8) != (keyed[k - 1] >> 8)) lowest = index;
        table[index] = lowest;
    }
    return table;
}

std::vector<int> MergeDuplicateEntries(Bitmap& picture) {
    CheckIndexed(picture);
    const ByteTable table = DuplicateMergeTable(picture.palette());
    RemapPixels(picture, table);
    std::vector<int> freed;
    // Judged by the table, not by usage: a duplicate is listed even if no pixel held it.
    for (int i = 0; i < 256; ++i)
        if (table[i] != i) freed.push_back(i);
    return freed;
}

void SetEntryColor(Bitmap& picture, int index, PackedColor color) {
    CheckIndex(index, "entry");
    Palette palette = picture.palette();
    // 0xFF102030 is stored as 0x00102030. Merging compares all 32 bits, so an entry still holding
    // 0xFF102030 does not count as its duplicate.
    palette[index] = color & 0xFFFFFF;
    picture.setPalette(palette);
}

}  // namespace quarn
