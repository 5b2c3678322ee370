// The region operations against a plain per-pixel reference: every output pixel is looked up in
// the source where the operation's definition says it comes from. The pictures repeat every
// colour of their palette four times, so an operation that went through colours would show in the
// indices; each result must also carry its source's palette and palette extent untouched.

#include "operations/region_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/indexed_picture.h"
#include "support/random_pictures.h"

using namespace quarn;

namespace {

// A picture with everything a file can say of its palette set to something other than the
// default, so that a result which dropped any of it differs.
Bitmap SourcePicture(int width, int height, unsigned seed) {
    Bitmap picture = RandomIndexedPicture(width, height, seed, /*repeatedColours=*/true);
    picture.setPaletteExtent(PaletteExtent{200, 17, {0, 64, 255}, true});
    return picture;
}

// A picture of width x height whose pixel (x, y) is source's pixel at from(x, y), carrying the
// source's palette and extent: the reference every operation is held to.
using SourceOf = std::function<std::pair<int, int>(int x, int y)>;
Bitmap Reference(const Bitmap& source, int width, int height, const SourceOf& from) {
    Bitmap out(width, height);
    out.setPalette(source.palette());
    out.setPaletteExtent(source.paletteExtent());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto [sx, sy] = from(x, y);
            out.indexRow(y)[x] = source.indexRow(sy)[sx];
        }
    return out;
}

// The indices row after row, for a failure message that shows where two pictures differ.
std::vector<int> IndicesOf(const Bitmap& picture) {
    std::vector<int> all;
    for (int y = 0; y < picture.height(); ++y)
        all.insert(all.end(), picture.indexRow(y), picture.indexRow(y) + picture.width());
    return all;
}

void ExpectSamePicture(const Bitmap& actual, const Bitmap& expected) {
    ASSERT_EQ(actual.width(), expected.width());
    ASSERT_EQ(actual.height(), expected.height());
    EXPECT_EQ(IndicesOf(actual), IndicesOf(expected));
    EXPECT_EQ(actual.palette(), expected.palette());
    EXPECT_EQ(actual.paletteExtent(), expected.paletteExtent());
    EXPECT_EQ(actual, expected);  // and nothing else differs either
}

// Odd and even sizes, single rows and columns, one pixel, and sizes that end inside and on the
// edges of the blocks the turns work in (8 rows by 16 columns).
struct Size {
    int width, height;
};
const Size kSizes[] = {{1, 1},   {1, 9},    {9, 1},   {2, 2},    {5, 3},   {4, 6},
                       {16, 16}, {17, 9},   {8, 40},  {64, 64},  {65, 63}, {130, 3},
                       {3, 130}, {100, 37}, {31, 77}, {128, 72}, {200, 1}, {1, 200}};

TEST(RegionOps, FlipsAndTurnsMatchTheReferenceAtEverySize) {
    unsigned seed = 1;
    for (const Size& size : kSizes) {
        const int w = size.width;
        const int h = size.height;
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const Bitmap source = SourcePicture(w, h, seed++);

        Bitmap flippedH = source;
        FlipHorizontal(flippedH);
        ExpectSamePicture(flippedH, Reference(source, w, h, [&](int x, int y) {
                              return std::pair{w - 1 - x, y};
                          }));
        Bitmap flippedV = source;
        FlipVertical(flippedV);
        ExpectSamePicture(flippedV, Reference(source, w, h, [&](int x, int y) {
                              return std::pair{x, h - 1 - y};
                          }));

        // Clockwise: the source's left column becomes the top row, read from the bottom up.
        ExpectSamePicture(RotateBitmap(source, Turn::Right),
                          Reference(source, h, w, [&](int x, int y) {
                              return std::pair{y, h - 1 - x};
                          }));
        ExpectSamePicture(RotateBitmap(source, Turn::Half),
                          Reference(source, w, h, [&](int x, int y) {
                              return std::pair{w - 1 - x, h - 1 - y};
                          }));
        ExpectSamePicture(RotateBitmap(source, Turn::Left),
                          Reference(source, h, w, [&](int x, int y) {
                              return std::pair{w - 1 - y, x};
                          }));
    }
}

// A picture of 4 MB and more has its turns streamed past the caches (the quarter turns in bands of
// 64 columns); its width and height end past the last whole band and block.
TEST(RegionOps, LargePicturesTurnAsSmallOnesDo) {
    const int w = 2085;
    const int h = 2013;
    const Bitmap source = SourcePicture(w, h, 7);
    for (const Turn turn : {Turn::Right, Turn::Half, Turn::Left}) {
        SCOPED_TRACE(static_cast<int>(turn));
        const Bitmap turned = RotateBitmap(source, turn);
        const bool quarter = turn != Turn::Half;
        ASSERT_EQ(turned.width(), quarter ? h : w);
        ASSERT_EQ(turned.height(), quarter ? w : h);
        int wrong = 0;
        for (int y = 0; y < turned.height(); ++y)
            for (int x = 0; x < turned.width(); ++x) {
                const int expected = turn == Turn::Right  ? source.indexRow(h - 1 - x)[y]
                                     : turn == Turn::Left ? source.indexRow(x)[w - 1 - y]
                                                          : source.indexRow(h - 1 - y)[w - 1 - x];
                if (turned.indexRow(y)[x] != expected && wrong++ < 5)
                    ADD_FAILURE() << "at " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(turned.palette(), source.palette());
        EXPECT_EQ(turned.paletteExtent(), source.paletteExtent());
    }
}

// The meaning of each turn on a picture small enough to read:  a b c / d e f.
TEST(RegionOps, TurnsAreClockwiseAsWritten) {
    const std::uint8_t abc[] = {1, 2, 3, 4, 5, 6};
    const Bitmap source = IndexedPicture(3, 2, abc);
    struct Case {
        Turn turn;
        int width, height;
        std::vector<int> indices;
    };
    const Case cases[] = {
        {Turn::Right, 2, 3, {4, 1, 5, 2, 6, 3}},
        {Turn::Half, 3, 2, {6, 5, 4, 3, 2, 1}},
        {Turn::Left, 2, 3, {3, 6, 2, 5, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.turn));
        const Bitmap turned = RotateBitmap(source, c.turn);
        EXPECT_EQ(turned.width(), c.width);
        EXPECT_EQ(turned.height(), c.height);
        EXPECT_EQ(IndicesOf(turned), c.indices);
    }
}

TEST(RegionOps, CropTakesTheRectangleClippedToThePicture) {
    struct Case {
        const char* name;
        Size size;
        Rect area;
        Rect expected;  // the part of the picture taken; empty for none
    };
    const Case cases[] = {
        {"inside", {9, 7}, {2, 1, 6, 5}, {2, 1, 6, 5}},
        {"the whole picture", {9, 7}, {0, 0, 9, 7}, {0, 0, 9, 7}},
        {"one pixel", {9, 7}, {8, 6, 9, 7}, {8, 6, 9, 7}},
        {"past the left edge", {9, 7}, {-3, 1, 4, 5}, {0, 1, 4, 5}},
        {"past the top edge", {9, 7}, {2, -2, 6, 3}, {2, 0, 6, 3}},
        {"past the right edge", {9, 7}, {5, 1, 20, 5}, {5, 1, 9, 5}},
        {"past the bottom edge", {9, 7}, {2, 4, 6, 9}, {2, 4, 6, 7}},
        {"past every edge", {9, 7}, {-5, -5, 50, 50}, {0, 0, 9, 7}},
        {"a single row", {1, 9}, {0, 3, 1, 4}, {0, 3, 1, 4}},
        {"a single column", {9, 1}, {3, 0, 5, 1}, {3, 0, 5, 1}},
        {"a 1 x 1 picture", {1, 1}, {-1, -1, 2, 2}, {0, 0, 1, 1}},
        {"wholly left", {9, 7}, {-5, 0, 0, 7}, {}},
        {"wholly below", {9, 7}, {0, 7, 9, 10}, {}},
        {"wholly right", {9, 7}, {9, 0, 12, 7}, {}},
        {"wholly above", {9, 7}, {0, -4, 9, 0}, {}},
        {"empty", {9, 7}, {3, 3, 3, 5}, {}},
        {"turned inside out", {9, 7}, {5, 5, 2, 2}, {}},
    };
    unsigned seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap source = SourcePicture(c.size.width, c.size.height, seed++);
        EXPECT_EQ(ClipToPicture(c.area, c.size.width, c.size.height), c.expected);
        const Rect& e = c.expected;
        ExpectSamePicture(CropBitmap(source, c.area),
                          Reference(source, e.width(), e.height(), [&](int x, int y) {
                              return std::pair{e.left + x, e.top + y};
                          }));
    }
}

// An empty picture (a crop that met nothing) turns and flips into an empty one that still carries
// the palette and its extent.
TEST(RegionOps, AnEmptyPictureStaysEmpty) {
    const Bitmap empty = CropBitmap(SourcePicture(5, 4, 300), Rect{9, 9, 12, 12});
    ASSERT_TRUE(empty.isEmpty());
    for (const Turn turn : {Turn::Right, Turn::Half, Turn::Left}) {
        SCOPED_TRACE(static_cast<int>(turn));
        const Bitmap turned = RotateBitmap(empty, turn);
        EXPECT_TRUE(turned.isEmpty());
        EXPECT_EQ(turned.palette(), empty.palette());
        EXPECT_EQ(turned.paletteExtent(), empty.paletteExtent());
    }
    Bitmap flipped = empty;
    FlipHorizontal(flipped);
    FlipVertical(flipped);
    EXPECT_EQ(flipped, empty);
}

TEST(RegionOps, BlitWritesOnlyInsideTheTargetAndLeavesOutOneIndex) {
    struct Case {
        const char* name;
        Size target, region;
        int x, y;
        std::optional<int> leaveOut;
    };
    const Case cases[] = {
        {"inside", {12, 9}, {5, 4}, 3, 2, std::nullopt},
        {"at the origin", {12, 9}, {5, 4}, 0, 0, std::nullopt},
        {"in the far corner", {12, 9}, {5, 4}, 7, 5, std::nullopt},
        {"clipped at the left", {12, 9}, {5, 4}, -2, 2, std::nullopt},
        {"clipped at the top", {12, 9}, {5, 4}, 3, -3, std::nullopt},
        {"clipped at the right", {12, 9}, {5, 4}, 10, 2, std::nullopt},
        {"clipped at the bottom", {12, 9}, {5, 4}, 3, 8, std::nullopt},
        {"clipped at a corner", {12, 9}, {5, 4}, -4, -3, std::nullopt},
        {"larger than the target", {12, 9}, {30, 20}, -7, -5, std::nullopt},
        {"wholly left", {12, 9}, {5, 4}, -5, 2, std::nullopt},
        {"wholly right", {12, 9}, {5, 4}, 12, 2, std::nullopt},
        {"wholly above", {12, 9}, {5, 4}, 3, -4, std::nullopt},
        {"wholly below", {12, 9}, {5, 4}, 3, 9, std::nullopt},
        {"far away", {12, 9}, {5, 4}, INT_MAX - 2, INT_MIN + 1, std::nullopt},
        {"into a single row", {9, 1}, {3, 3}, 4, -1, std::nullopt},
        {"into a single column", {1, 9}, {3, 3}, -2, 4, std::nullopt},
        {"1 x 1 into 1 x 1", {1, 1}, {1, 1}, 0, 0, std::nullopt},
        {"leaving out index 0", {12, 9}, {6, 5}, 3, 2, 0},
        {"leaving out index 3", {12, 9}, {6, 5}, 3, 2, 3},
        {"leaving out, clipped", {12, 9}, {6, 5}, -1, 6, 2},
        {"leaving out index 255", {12, 9}, {12, 9}, 0, 0, 255},
        {"leaving out no index there is", {12, 9}, {6, 5}, 3, 2, 300},
    };
    unsigned seed = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap original = SourcePicture(c.target.width, c.target.height, seed++);
        // Few indices in the region, so that the left-out one covers a good part of it.
        Bitmap region = SourcePicture(c.region.width, c.region.height, seed++);
        for (int y = 0; y < region.height(); ++y)
            for (int x = 0; x < region.width(); ++x)
                region.indexRow(y)[x] = static_cast<std::uint8_t>(region.indexRow(y)[x] % 4);
        if (c.leaveOut == 255) region.indexRow(0)[0] = 255;
        region.setPalette(Palette{});  // the target's palette must not take the region's

        Bitmap target = original;
        const Rect written = BlitIndices(region, target, c.x, c.y, c.leaveOut);

        // The reference: each target pixel inside the placed region takes the region's index
        // unless that is the left-out one.
        Bitmap expected = original;
        Rect touched{};
        for (int ty = 0; ty < original.height(); ++ty)
            for (int tx = 0; tx < original.width(); ++tx) {
                const long long rx = static_cast<long long>(tx) - c.x;
                const long long ry = static_cast<long long>(ty) - c.y;
                if (rx < 0 || ry < 0 || rx >= region.width() || ry >= region.height()) continue;
                if (touched.isEmpty()) touched = Rect{tx, ty, tx + 1, ty + 1};
                touched.right = std::max(touched.right, tx + 1);
                touched.bottom = std::max(touched.bottom, ty + 1);
                const int index = region.indexRow(static_cast<int>(ry))[rx];
                if (c.leaveOut != index)
                    expected.indexRow(ty)[tx] = static_cast<std::uint8_t>(index);
            }
        ExpectSamePicture(target, expected);
        EXPECT_EQ(written, touched);
    }
}

}  // namespace
