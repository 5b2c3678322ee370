/*
 * Checks the operations that count, swap, move, merge and recolour entries of a 256-colour
 * palette. Its tests mainly start from a picture holding each index once, apply one operation to a
 * copy, and compare flattened lists of colours and indices before and after. Two promises are
 * separated that way: by default pixels are renumbered so that each keeps its colour, while
 * KeepIndices leaves the pixel bytes alone and lets their colours change. The last test feeds bad
 * arguments and expects an EditorError with the picture untouched.
 */
#include "operations/palette_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "core/errors.h"
#include "support/distinct_palette.h"

using namespace quarn;

namespace {

// Entry i is a colour of its own, except where a test repeats one.
// A 16 x 16 picture holding every index once, in order, under `palette`.
Bitmap EveryIndexPicture(const Palette& palette) {
    // Index i sits at row i / 16, column i % 16, so 200 is at row 12, column 8. Read row by row,
    // position i of the flattened picture therefore belongs to the pixel that started as index i.
    Bitmap picture(16, 16);
    picture.setPalette(palette);
    for (int i = 0; i < 256; ++i) picture.indexRow(i / 16)[i % 16] = static_cast<std::uint8_t>(i);
    return picture;
}

std::vector<PackedColor> ColoursOf(const Bitmap& picture) {
    std::vector<PackedColor> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) colours.push_back(picture.colorAt(x, y));
    return colours;
}

// Scans in the same order as ColoursOf, so equal positions in both lists mean the same pixel. It
// reads indexRow, so the picture must be an indexed one.
std::vector<int> IndicesOf(const Bitmap& picture) {
    std::vector<int> indices;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) indices.push_back(picture.indexRow(y)[x]);
    return indices;
}

TEST(PaletteUsage, CountsMatchAPlainCountAndListTheUnusedEntries) {
    Bitmap picture(37, 11);  // an odd pixel count: the counting's tail
    std::vector<std::int64_t> expected(256, 0);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const int index = (x * x + 3 * y) % 200;  // 200 to 255 unused
            picture.indexRow(y)[x] = static_cast<std::uint8_t>(index);
            ++expected[index];
        }
    }
    const UsageCounts counts = CountUsage(picture);
    // Built from the counts rather than as 200 to 255, because the formula may also miss indices
    // below 200. The loop fills it in ascending order, which UnusedEntries must match.
    std::vector<int> expectedUnused;
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(counts[i], expected[i]) << i;
        if (expected[i] == 0) expectedUnused.push_back(i);
    }
    EXPECT_EQ(UnusedEntries(counts), expectedUnused);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::int64_t{0}), 37 * 11);

    // No pixel is written here, so the check relies on a new bitmap starting out as index 0
    // everywhere.
    Bitmap flat(640, 480);  // one index everywhere
    EXPECT_EQ(CountUsage(flat)[0], 640 * 480);
    EXPECT_EQ(UnusedEntries(CountUsage(flat)).size(), 255u);
    EXPECT_EQ(UnusedEntries(CountUsage(Bitmap())).size(), 256u);
}

TEST(PaletteSwap, RemapKeepsEveryPixelsColourAndKeepIndicesKeepsEveryIndex) {
    Palette palette = DistinctPalette();
    const Bitmap before = EveryIndexPicture(palette);

    Bitmap remapped = before;
    // Without a fourth argument the swap renumbers pixels: the two palette entries trade places
    // and so do the indices 3 and 200 in the picture.
    SwapEntries(remapped, 3, 200);
    EXPECT_EQ(ColoursOf(remapped), ColoursOf(before));
    EXPECT_EQ(remapped.palette()[3], palette[200]);
    EXPECT_EQ(remapped.palette()[200], palette[3]);
    EXPECT_EQ(remapped.indexRow(0)[3], 200);  // the pixel that was 3 follows its colour
    EXPECT_EQ(remapped.indexRow(200 / 16)[200 % 16], 3);

    Bitmap kept = before;
    SwapEntries(kept, 3, 200, IndexHandling::KeepIndices);
    EXPECT_EQ(IndicesOf(kept), IndicesOf(before));
    EXPECT_EQ(kept.colorAt(3, 0), palette[200]);
    // Both ways of handling indices must produce the same palette; they differ only in what
    // happens to the pixels.
    EXPECT_EQ(kept.palette(), remapped.palette());

    Bitmap same = before;
    SwapEntries(same, 9, 9);
    EXPECT_EQ(same, before);
}

TEST(PaletteSwap, RepeatedColoursKeepTheIndicesNotInvolved) {
    // Entries 1, 2 and 5 share a colour: re-matching colours would pull 2 and 5 onto 1.
    Palette palette = DistinctPalette();
    palette[2] = palette[1];
    palette[5] = palette[1];
    const Bitmap before = EveryIndexPicture(palette);
    Bitmap after = before;
    SwapEntries(after, 5, 9);
    // A position in this list is the pixel's old index, so only positions 5 and 9 may change, each
    // taking the other's number.
    std::vector<int> expected = IndicesOf(before);
    expected[5] = 9;
    expected[9] = 5;
    EXPECT_EQ(IndicesOf(after), expected);
    EXPECT_EQ(ColoursOf(after), ColoursOf(before));
}

TEST(PaletteMove, BlockLandsAtItsDestinationAndTheRestCloseTheGap) {
    // The block first to last is inclusive, and dest is the position its first entry has
    // afterwards. Moving 2-3 to 5 puts them at 5 and 6, while 4, 5 and 6 slide down to 2, 3 and 4.
    struct Case {
        int first, last, dest;
        std::vector<int> head;  // the order's first entries
    };
    const Case cases[] = {
        {2, 3, 5, {0, 1, 4, 5, 6, 2, 3, 7, 8}},    // forwards, as lines in a list
        {5, 6, 2, {0, 1, 5, 6, 2, 3, 4, 7, 8}},    // backwards
        {2, 5, 4, {0, 1, 6, 7, 2, 3, 4, 5, 8}},    // forwards across its own range
        {4, 7, 2, {0, 1, 4, 5, 6, 7, 2, 3, 8}},    // backwards across its own range
        {3, 4, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}},    // to where it stands
        {0, 255, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}},  // the whole palette
    };
    for (const Case& c : cases) {
        const PaletteOrder order = BlockMoveOrder(c.first, c.last, c.dest);
        for (std::size_t p = 0; p < c.head.size(); ++p)
            EXPECT_EQ(order.order[p], c.head[p]) << c.first << "-" << c.last << " to " << c.dest;
        // The two tables must be inverses: order gives the old entry at a new position, newIndex
        // the new position of an old entry. For 2-3 moved to 5, order[5] is 2 and newIndex[2] is
        // 5.
        for (int i = 0; i < 256; ++i) EXPECT_EQ(order.order[order.newIndex[i]], i);
        // None of the cases disturbs a position above 7, so the far end of the order must stay as
        // it was.
        for (int i = 0; i < 256; ++i)
            if (i > 10) {
                EXPECT_EQ(order.order[i], i);
            }
    }
    // The last entries: a block moved to the end.
    const PaletteOrder toEnd = BlockMoveOrder(10, 12, 253);
    EXPECT_EQ(toEnd.order[252], 255);
    EXPECT_EQ(toEnd.order[253], 10);
    EXPECT_EQ(toEnd.order[255], 12);
    EXPECT_EQ(toEnd.order[10], 13);
}

TEST(PaletteMove, RemapKeepsColoursAndKeepIndicesReordersThePaletteOnly) {
    Palette palette = DistinctPalette();
    palette[40] = palette[7];  // a repeated colour outside the block
    const Bitmap before = EveryIndexPicture(palette);

    // Both destinations overlap the block's old place, once forwards (positions 20 to 34 change)
    // and once backwards (15 to 29). Entries 7 and 40 lie outside both ranges, so their pixels
    // must keep their indices although the two colours are equal.
    for (const auto& [first, last, dest] : {std::array{20, 29, 25}, std::array{20, 29, 15}}) {
        Bitmap remapped = before;
        const PaletteOrder order = MoveEntries(remapped, first, last, dest);
        EXPECT_EQ(ColoursOf(remapped), ColoursOf(before));
        for (int p = 0; p < 256; ++p) EXPECT_EQ(remapped.palette()[p], palette[order.order[p]]);
        EXPECT_EQ(remapped.indexRow(0)[7], 7);  // outside the moved range: untouched
        EXPECT_EQ(remapped.indexRow(40 / 16)[40 % 16], 40);
        EXPECT_EQ(remapped.indexRow(20 / 16)[20 % 16], dest);

        Bitmap kept = before;
        MoveEntries(kept, first, last, dest, IndexHandling::KeepIndices);
        EXPECT_EQ(IndicesOf(kept), IndicesOf(before));
        EXPECT_EQ(kept.palette(), remapped.palette());
    }
}

TEST(PaletteMerge, ThreeEqualEntriesBecomeTheLowestAndASecondMergeChangesNothing) {
    Palette palette = DistinctPalette();
    const PackedColor shared = PackColor(1, 2, 3);
    palette[4] = shared;
    palette[9] = shared;
    palette[250] = shared;
    palette[100] = palette[30];         // a second pair
    palette[60] = shared | 0x01000000;  // equal on screen but not in all 32 bits: kept apart
    const Bitmap before = EveryIndexPicture(palette);

    Bitmap merged = before;
    // The result lists the freed entries in ascending order, across both groups; the surviving 4
    // and 30 are not in it.
    EXPECT_EQ(MergeDuplicateEntries(merged), (std::vector<int>{9, 100, 250}));
    EXPECT_EQ(ColoursOf(merged), ColoursOf(before));
    EXPECT_EQ(merged.palette(), palette);  // freed entries keep their colours
    std::vector<int> expected = IndicesOf(before);
    expected[9] = 4;
    expected[250] = 4;
    expected[100] = 30;
    EXPECT_EQ(IndicesOf(merged), expected);
    const UsageCounts usage = CountUsage(merged);
    for (int freed : {9, 100, 250}) EXPECT_EQ(usage[freed], 0) << freed;
    // The pixels that began as 4, 9 and 250 now all use entry 4.
    EXPECT_EQ(usage[4], 3);

    Bitmap again = merged;
    // Freed entries still hold their repeated colours, so a second merge reports the same list
    // even though no pixel uses them any more.
    EXPECT_EQ(MergeDuplicateEntries(again), (std::vector<int>{9, 100, 250}));
    EXPECT_EQ(again, merged);

    Bitmap distinct = EveryIndexPicture(DistinctPalette());
    EXPECT_TRUE(MergeDuplicateEntries(distinct).empty());
}

TEST(PaletteSet, ChangesOneEntryAndTheColourOfItsPixelsOnly) {
    const Bitmap before = EveryIndexPicture(DistinctPalette());
    Bitmap after = before;
    SetEntryColor(after, 17, 0xAA123456);
    // The top byte is dropped on storing: 0xAA123456 goes in and 0x00123456 comes out.
    EXPECT_EQ(after.palette()[17], PackedColor{0x123456});
    EXPECT_EQ(IndicesOf(after), IndicesOf(before));
    for (int i = 0; i < 256; ++i)
        if (i != 17) {
            EXPECT_EQ(after.palette()[i], before.palette()[i]);
        }
}

TEST(PaletteOps, BadArgumentsAreRefusedAndLeaveThePictureAlone) {
    const Bitmap before = EveryIndexPicture(DistinctPalette());
    // The calls below capture this one picture by reference and share it, so an operation has to
    // check its arguments before it writes anything.
    Bitmap picture = before;
    Bitmap trueColour(4, 4, PixelFormat::TrueColor);
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"swap 256", [&] { SwapEntries(picture, 1, 256); }},
        {"swap -1", [&] { SwapEntries(picture, -1, 3); }},
        {"move past 255", [&] { MoveEntries(picture, 10, 19, 250); }},
        {"move backwards range", [&] { MoveEntries(picture, 9, 3, 0); }},
        {"move dest 256", [&] { MoveEntries(picture, 1, 1, 256); }},
        {"order repeats",
         [&] {
             // A zeroed table names entry 0 for every position, so it is not a permutation and
             // would lose the other 255 entries.
             ByteTable order{};
             ReorderPalette(picture, order);
         }},
        {"set 300", [&] { SetEntryColor(picture, 300, 0); }},
        {"usage of colours", [&] { CountUsage(trueColour); }},
        {"remap of colours", [&] { SwapEntries(trueColour, 1, 2); }},
        {"merge of colours", [&] { MergeDuplicateEntries(trueColour); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only when nothing was thrown. The failure is recorded without stopping, so
            // the remaining cases still run.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const EditorError& error) {
            EXPECT_FALSE(error.message().empty()) << c.what;
        }
        EXPECT_EQ(picture, before) << c.what;
    }
    // Ten entries from 246 end at 246 + 9 = 255, whereas 250 above would have ended at 259. This
    // call does change the picture, so it has to follow the loop's comparisons.
    EXPECT_NO_THROW(MoveEntries(picture, 10, 19, 246));  // ends exactly at 255
}

}  // namespace
