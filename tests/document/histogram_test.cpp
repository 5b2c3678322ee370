/*
 * Checks the brightness histogram from the single-colour formula to the bar heights drawn from the
 * counts. Small pictures with known colours go through CountBrightness, and the resulting 256
 * counts feed LargestCount and HistogramBarHeights, which scales the largest count to a bar of
 * 256. Indexed and true-colour pictures have to give the same counts when they show the same
 * colours. A picture without pixels can be counted but not scaled.
 */
#include "operations/histogram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"

using namespace quarn;

namespace {

// A true-colour picture of `count` pixels of each given colour, in one row.
Bitmap PictureOf(const std::vector<std::pair<PackedColor, int>>& colours) {
    // The counts are summed first because the bitmap needs its full width up front; `x` then runs
    // on from one colour to the next, so the runs lie side by side and fill the row exactly.
    int width = 0;
    for (const auto& c : colours) width += c.second;
    Bitmap b(width, 1, PixelFormat::TrueColor);
    int x = 0;
    for (const auto& [colour, count] : colours)
        for (int i = 0; i < count; ++i) b.colorRow(0)[x++] = colour;
    return b;
}

TEST(Histogram, OneColourFillsOneFullBar) {
    Palette palette{};
    palette[3] = PackColor(10, 20, 30);
    Bitmap picture(640, 480);
    picture.setPalette(palette);
    picture.fill(PackColor(10, 20, 30));
    // Entry 3 is the one palette entry with this colour, the rest being zero, so the fill should
    // have stored index 3. If it didn't, the counts below would be about another colour.
    ASSERT_EQ(picture.indexRow(0)[0], 3);

    const BrightnessCounts counts = CountBrightness(picture);
    // 640 * 480 = 307200 pixels share the brightness (10 + 20 + 30) / 3 = 20, so bar 20 gets the
    // full height and the others none.
    EXPECT_EQ(LargestCount(counts), 307200);
    const BarHeights heights = HistogramBarHeights(counts);
    for (int p = 0; p < 256; ++p) {
        EXPECT_EQ(counts[p], p == 20 ? 307200 : 0) << p;
        EXPECT_EQ(heights[p], p == 20 ? 256 : 0) << p;
    }
    EXPECT_EQ(BarColumn(20), 21);
}

TEST(Histogram, BrightnessTruncatesTheMeanOfTheChannels) {
    // The sum is 764 and 764 / 3 = 254.67, which has to become 254; rounding to nearest would
    // merge it with pure white at 255.
    EXPECT_EQ(Brightness(PackColor(255, 255, 254)), 254);
    EXPECT_EQ(Brightness(PackColor(255, 255, 255)), 255);
    const BrightnessCounts counts =
        CountBrightness(PictureOf({{PackColor(255, 255, 254), 2}, {PackColor(255, 255, 255), 5}}));
    EXPECT_EQ(counts[254], 2);
    EXPECT_EQ(counts[255], 5);
    EXPECT_EQ(counts[253], 0);
}

TEST(Histogram, BarsScaleToTheLargestCountRoundingHalvesUp) {
    struct Case {
        int tallCount, shortCount;
        int tallBar, shortBar;
    };
    const Case cases[] = {
        {3, 2, 256, 171},  // 170.67
        {512, 1, 256, 1},  // 0.5 rounds up
        {5, 5, 256, 256},
    };
    // A bar is count * 256 / largest count: 2 * 256 / 3 = 170.67 gives 171, and 1 * 256 / 512 =
    // 0.5 gives 1, where rounding halves to even would give 0. The shorter bar is read at 31
    // because (30 + 30 + 33) / 3 = 31.
    for (const Case& c : cases) {
        const BrightnessCounts counts = CountBrightness(PictureOf(
            {{PackColor(90, 90, 90), c.tallCount}, {PackColor(30, 30, 33), c.shortCount}}));
        const BarHeights heights = HistogramBarHeights(counts);
        EXPECT_EQ(LargestCount(counts), c.tallCount);
        EXPECT_EQ(heights[90], c.tallBar) << c.tallCount << " beside " << c.shortCount;
        EXPECT_EQ(heights[31], c.shortBar) << c.tallCount << " beside " << c.shortCount;
    }
}

TEST(Histogram, IndexedCountsEqualTheCountsOfTheColoursShown) {
    // Repeated colours and an odd pixel count; brightness comes from each index's colour.
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, (i * 7) & 0xFF, 255 - i);
    // Indices 10 and 200 now share the colour (10, 70, 245), so both have to add to brightness 325
    // / 3 = 108.
    palette[200] = palette[10];
    Bitmap picture(37, 11);
    picture.setPalette(palette);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            picture.indexRow(y)[x] = static_cast<std::uint8_t>((x * x + 31 * y) & 0xFF);
    // The copy is converted to true colour, which leaves the shown colours without their indices.
    // Equal counts then prove that indexed counting goes through the palette.
    Bitmap shown = picture;
    shown.setFormat(PixelFormat::TrueColor);

    const BrightnessCounts counts = CountBrightness(picture);
    EXPECT_EQ(counts, CountBrightness(shown));
    std::int64_t total = 0;
    for (std::int64_t c : counts) total += c;
    // Each of the 407 pixels has to land in exactly one count.
    EXPECT_EQ(total, 37 * 11);
    // Nothing is kept from one count to the next.
    EXPECT_EQ(CountBrightness(picture), counts);
}

TEST(Histogram, APictureWithNoPixelsHasNoScale) {
    // The bitmap has a height but no width. Counting it succeeds with zeros throughout; the error
    // comes only when the bars are scaled by a largest count of 0, and its exact text is part of
    // the expected behaviour.
    const BrightnessCounts counts = CountBrightness(Bitmap(0, 50));
    EXPECT_EQ(LargestCount(counts), 0);
    try {
        HistogramBarHeights(counts);
        FAIL() << "no error";
    } catch (const EditorError& e) {
        EXPECT_EQ(e.message(), "Floating point division by zero");
    }
}

}  // namespace
