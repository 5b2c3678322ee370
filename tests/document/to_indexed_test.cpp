/*
 * Checks the reduction of a picture to at most 256 palette entries. Up to 256 distinct colours
 * must survive exactly, a picture with many more need only stay close on average, and one that is
 * already indexed must come back equal. Each test builds its own picture and shares no state with
 * the others.
 */
#include "formats/to_indexed.h"

#include <gtest/gtest.h>

#include "document/codec_test_pictures.h"

using namespace quarn;

namespace {

TEST(ToIndexed, FewColoursGetAnExactPaletteInOrderOfFirstAppearance) {
    Bitmap picture(5, 2, PixelFormat::TrueColor);
    const PackedColor row0[5] = {0x102030, 0xABCDEF, 0x102030, 0x000001, 0xFFFFFF};
    // Scanning row by row, this row adds only 0x000002, as entry 4; its other colours reuse the
    // entries row 0 gave them, so it reads 2, 4, 4, 1, 0.
    const PackedColor row1[5] = {0x000001, 0xFF000002, 0x000002, 0xABCDEF, 0x102030};
    std::copy(std::begin(row0), std::end(row0), picture.colorRow(0));
    std::copy(std::begin(row1), std::end(row1), picture.colorRow(1));
    const Bitmap indexed = ToIndexed(picture);
    ASSERT_TRUE(indexed.isIndexed());
    // 0xFF000002 is the colour 0x000002: the top byte is not part of a colour.
    const PackedColor expectedPalette[5] = {0x102030, 0xABCDEF, 0x000001, 0xFFFFFF, 0x000002};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(indexed.palette()[i], expectedPalette[i]);
    // Entries no colour claimed must be black, not left undefined.
    for (int i = 5; i < 256; ++i) EXPECT_EQ(indexed.palette()[i], kBlack);
    const std::uint8_t expected0[5] = {0, 1, 0, 2, 3};
    const std::uint8_t expected1[5] = {2, 4, 4, 1, 0};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(indexed.indexRow(0)[x], expected0[x]);
        EXPECT_EQ(indexed.indexRow(1)[x], expected1[x]);
    }
}

TEST(ToIndexed, ExactlyTwoHundredFiftySixColoursStayExact) {
    Bitmap picture(256, 3, PixelFormat::TrueColor);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x) picture.colorRow(y)[x] = PackColor(255 - x, x, 40);
    const Bitmap indexed = ToIndexed(picture);
    // Compares colours rather than indices, so the order of the entries is not tested here.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x) ASSERT_EQ(indexed.colorAt(x, y), picture.colorAt(x, y));
}

TEST(ToIndexed, ManyColoursGoThroughQtsReductionAndStayClose) {
    const Bitmap picture = GradientPicture(64, 48);
    const Bitmap indexed = ToIndexed(picture);
    ASSERT_TRUE(indexed.isIndexed());
    ASSERT_EQ(indexed.width(), 64);
    ASSERT_EQ(indexed.height(), 48);
    EXPECT_TRUE(PaletteTopBytesClear(indexed));
    // Error diffusion onto a coarse colour cube: close on average, not pixel by pixel.
    EXPECT_LT(MeanColourDistance(indexed, picture), 60.0);
}

TEST(ToIndexed, IndexedPictureIsReturnedUnchanged) {
    const Bitmap picture = RandomIndexedPicture(37, 11, 3, true);
    EXPECT_EQ(ToIndexed(picture), picture);
}

}  // namespace
