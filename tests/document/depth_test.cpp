/*
 * Checks how colour channels are cut down to 2^depth levels and how a document's picture follows.
 * The rule is tested in layers: the lookup table against a separate integer formula and chosen
 * thresholds, then a bare true-colour bitmap, then a whole document, where a pixel must end as the
 * index of a palette entry. The document tests load a 16 by 16 picture in which pixel i holds
 * index i, so the result at i shows where that index went.
 */
#include "operations/colour_depth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/errors.h"
#include "document/image_document.h"
#include "support/indexed_picture.h"

using namespace quarn;

namespace {

// The reduction in exact integer arithmetic.
int ReducedByte(int v, int depth) {
    const int levels = 1 << depth;
    // The divisor keeps the top byte in range: v = 255 gives levels * 64769 / 64770, which
    // truncates to levels - 1. At depth 1, v = 127 gives exactly 64770 / 64770, so level 1 begins
    // there.
    const int level = levels * (253 * v + 254) / (255 * 254);
    // Spreads the levels over 0..255. Adding levels - 1, half the divisor, rounds to the nearest
    // byte: at depth 3, level 1 becomes (510 + 7) / 14 = 36.
    return (510 * level + levels - 1) / (2 * (levels - 1));
}

TEST(DepthChannelTable, EqualsTheIntegerFormulaForEveryByteAndDepth) {
    for (int depth = kMinDepth; depth <= kMaxDepth; ++depth) {
        const ByteTable table = DepthChannelTable(depth);
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(table[v], ReducedByte(v, depth)) << "depth " << depth << ", byte " << v;
    }
}

TEST(DepthChannelTable, LevelBoundaries) {
    struct Case {
        int depth, byte, reduced;
    };
    // Neighbouring bytes show where a level begins. At depth 2, byte 62 gives 63760 / 64770 = 0,
    // while byte 63 gives 64772 / 64770 = 1, which is written as 85.
    const Case cases[] = {
        {1, 126, 0},   {1, 127, 255}, {2, 62, 0},    {2, 63, 85},   {2, 191, 170},
        {2, 192, 255}, {3, 30, 0},    {3, 31, 36},   {4, 14, 0},    {4, 15, 17},
        {4, 143, 136}, {4, 144, 153}, {4, 239, 238}, {4, 240, 255}, {5, 22, 16},
        {5, 23, 25},   {6, 2, 0},     {6, 3, 4},     {7, 0, 0},     {7, 1, 2},
        {7, 254, 255}, {8, 0, 1},     {8, 127, 128}, {8, 128, 128}, {8, 255, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DepthChannelTable(c.depth)[c.byte], c.reduced)
            << "depth " << c.depth << ", byte " << c.byte;
}

TEST(DepthChannelTable, RefusesDepthsOutsideOneToEight) {
    for (int depth : {-1, 0, 9, 32}) EXPECT_THROW(DepthChannelTable(depth), EditorError);
}

TEST(ReduceDepth, TrueColourPixelsGetTheReducedColourExactly) {
    Bitmap b(2, 1, PixelFormat::TrueColor);
    b.colorRow(0)[0] = PackColor(126, 127, 200);
    b.colorRow(0)[1] = PackColor(0, 127, 128);
    ReduceDepth(b, 1);
    EXPECT_EQ(b.colorRow(0)[0], PackColor(0, 255, 255));

    // Depth 8 is not neutral, and applying it again moves on.
    Bitmap c(1, 1, PixelFormat::TrueColor);
    c.colorRow(0)[0] = PackColor(0, 127, 128);
    ReduceDepth(c, 8);
    EXPECT_EQ(c.colorRow(0)[0], PackColor(1, 128, 128));
    // Byte 1 lies on level 256 * 507 / 64770 = 2, so the red climbs once more, while 128 maps to
    // itself.
    ReduceDepth(c, 8);
    EXPECT_EQ(c.colorRow(0)[0], PackColor(2, 128, 128));
}

// A picture holding every index once, under the given palette, in a document.
void LoadEveryIndex(ImageDocument& doc, const Palette& palette) {
    UnsetBytes pixels(256);
    for (int i = 0; i < 256; ++i) pixels[i] = static_cast<std::uint8_t>(i);
    doc.InstallPicture(IndexedPicture(16, 16, pixels));
    doc.InstallPalette(palette);
}

// A failed ASSERT returns from this helper alone, and the calling test goes on. The size check
// comes before the loop so that no pixel is read past the end.
void ExpectPixelsFollowTheBitmap(const ImageDocument& doc) {
    ASSERT_TRUE(doc.WorkBitmap().isIndexed());
    ASSERT_EQ(doc.ImageWidth(), doc.WorkBitmap().width());
    ASSERT_EQ(doc.ImageHeight(), doc.WorkBitmap().height());
    ASSERT_EQ(doc.Pixels().size(), static_cast<std::size_t>(doc.ImageWidth()) * doc.ImageHeight());
    for (int y = 0; y < doc.ImageHeight(); ++y)
        for (int x = 0; x < doc.ImageWidth(); ++x)
            ASSERT_EQ(doc.Pixels()[y * doc.ImageWidth() + x], doc.WorkBitmap().indexRow(y)[x]);
}

TEST(ChangeDepth, EachIndexTakesTheEntryOfItsReducedColour) {
    // Entries 0..127 are arbitrary colours; 128..255 hold their reductions at depth 3, so every
    // reduced colour (a reduction reduces to itself below depth 8) is in the palette.
    const int depth = 3;
    const ByteTable channels = DepthChannelTable(depth);
    Palette palette{};
    for (int i = 0; i < 128; ++i) {
        palette[i] = PackColor((i * 37) & 0xFF, (i * 91 + 13) & 0xFF, (i * 53 + 200) & 0xFF);
        palette[128 + i] = ReduceColor(channels, palette[i]);
    }
    ImageDocument doc;
    LoadEveryIndex(doc, palette);
    ASSERT_TRUE(ChangeDepth(doc, depth));
    ExpectPixelsFollowTheBitmap(doc);
    for (int i = 0; i < 256; ++i) {
        const PackedColor reduced =
            PackColor(channels[RedOf(palette[i])], channels[GreenOf(palette[i])],
                      channels[BlueOf(palette[i])]);
        const auto first = std::find(palette.begin(), palette.end(), reduced);
        ASSERT_NE(first, palette.end());
        // Colours may repeat in the palette, so the lowest matching index is the expected one.
        // Index 0 holds (0, 13, 200), which reduces to (0, 0, 219) and is first found at entry
        // 128.
        EXPECT_EQ(doc.Pixels()[i], first - palette.begin()) << "index " << i;
    }
    EXPECT_EQ(doc.WorkBitmap().palette(), palette);
}

TEST(ChangeDepth, APaletteOfDepthFourBytesKeepsEveryIndexAtDepthFour) {
    Palette palette{};
    // Depth 4 yields the multiples of 17, and these reduce to themselves. Red and green together
    // spell k, so no two entries are equal and an exact match can only be the index itself.
    for (int k = 0; k < 256; ++k)
        palette[k] = PackColor(17 * (k % 16), 17 * (k / 16), 17 * ((k * 7) % 16));
    ImageDocument doc;
    LoadEveryIndex(doc, palette);
    const UnsetBytes before = doc.Pixels();
    ASSERT_TRUE(ChangeDepth(doc, 4));
    EXPECT_EQ(doc.Pixels(), before);
    ExpectPixelsFollowTheBitmap(doc);
}

TEST(ChangeDepth, AReducedColourMissingFromThePaletteTakesTheNearestEntry) {
    Palette palette{};
    palette.fill(PackColor(255, 0, 0));
    palette[0] = PackColor(10, 10, 10);
    palette[1] = PackColor(100, 100, 100);  // depth 1: (0, 0, 0), nearest is entry 0
    palette[2] = PackColor(0, 0, 0);        // ... but an exact match comes first
    ImageDocument doc;
    LoadEveryIndex(doc, palette);
    ASSERT_TRUE(ChangeDepth(doc, 1));
    EXPECT_EQ(doc.Pixels()[0], 2);
    EXPECT_EQ(doc.Pixels()[1], 2);
    EXPECT_EQ(doc.Pixels()[3], 3);  // (255, 0, 0) stays itself

    // With black gone from entry 2, index 1 still reduces to (0, 0, 0). Entry 0 is now the
    // nearest, 10 away in each channel.
    palette[2] = PackColor(200, 200, 200);
    // The first change rewrote the indices (1 became 2), so the picture has to be loaded afresh.
    LoadEveryIndex(doc, palette);
    ASSERT_TRUE(ChangeDepth(doc, 1));
    EXPECT_EQ(doc.Pixels()[1], 0);
}

TEST(ChangeDepth, NoDepthOrABadOneChangesNothing) {
    Palette palette{};
    for (int k = 0; k < 256; ++k) palette[k] = PackColor(k, 255 - k, k / 3);
    // Depth 0 means no reduction and is reported by false; -1 and 9 lie outside 1..8 and throw.
    // Either way the bitmap and the pixel bytes must stay as they were.
    for (int depth : {0, -1, 9}) {
        ImageDocument doc;
        LoadEveryIndex(doc, palette);
        const Bitmap before = doc.WorkBitmap();
        const UnsetBytes pixels = doc.Pixels();
        if (depth == 0)
            EXPECT_FALSE(ChangeDepth(doc, depth));
        else
            EXPECT_THROW(ChangeDepth(doc, depth), EditorError);
        EXPECT_EQ(doc.WorkBitmap(), before);
        EXPECT_EQ(doc.Pixels(), pixels);
    }
}

TEST(ChangeDepth, ATrueColourPictureEndsIndexedUnderThePalette) {
    Palette palette{};
    palette.fill(PackColor(1, 2, 3));
    palette[7] = PackColor(0, 255, 255);
    ImageDocument doc;
    Bitmap picture(3, 2, PixelFormat::TrueColor);
    picture.fill(PackColor(126, 127, 200));
    doc.InstallPicture(std::move(picture));
    doc.InstallPalette(palette);
    ASSERT_TRUE(ChangeDepth(doc, 1));
    ExpectPixelsFollowTheBitmap(doc);
    EXPECT_EQ(doc.WorkBitmap().palette(), palette);
    // At depth 1 (126, 127, 200) becomes (0, 255, 255), which is entry 7, for each of the 3 * 2
    // pixels.
    EXPECT_EQ(doc.Pixels(), std::vector<std::uint8_t>(6, 7));
}

}  // namespace
