/*
 * Checks where a Canvas lays its diagonal cross hatch and how far its flood fill spreads. Expected
 * results come from three places: OnHatch computes which pixels a hatch line may touch, string
 * pictures enter through FromPicture and are read back through Picture, and ReferenceFill repeats
 * a fill on palette indices with a queue. Each test lets a Canvas draw into a bitmap and then
 * reads that same bitmap, so the drawing has to reach it directly. The index comparisons rely on
 * TestPalette, where white is entry 0 and red is entry 2.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "document/canvas_pictures.h"
#include "raster/canvas.h"

using namespace quarn;

namespace {

// Where the diagonal cross hatch passes, counted from the bitmap's origin.
bool OnHatch(int x, int y) {
    // In each 8 x 8 tile, row y is painted at x = y and at x = 7 - y, so row 2 has pixels at 2 and
    // 5. The first test also holds where x is below y, because a negative multiple of 8 leaves
    // remainder 0 too. The second needs x + y not to be negative, which positions inside a bitmap
    // ensure.
    return (x - y) % 8 == 0 || (x + y) % 8 == 7;
}

TEST(CanvasHatch, DiagonalCrossPaintsOnlyItsLinesFromTheOrigin) {
    for (PixelFormat format : kFormats) {
        SCOPED_TRACE(FormatName(format));
        Bitmap bitmap = MakeBitmap(20, 18, format, kGreen);
        Canvas canvas(bitmap);
        canvas.setBrushColor(kRed);
        canvas.setBrushStyle(BrushStyle::DiagCross);
        // The corner (3, 2) is out of step with the 8-pixel tile. A hatch counted from the
        // rectangle would paint that corner, while OnHatch leaves it green: 3 - 2 is 1 and 3 + 2
        // is 5.
        canvas.fillRect({3, 2, 19, 17});
        int painted = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const bool inside = x >= 3 && x < 19 && y >= 2 && y < 17;
                EXPECT_EQ(bitmap.colorAt(x, y), inside && OnHatch(x, y) ? kRed : kGreen)
                    << x << "," << y;
                painted += bitmap.colorAt(x, y) == kRed;
            }
        EXPECT_GT(painted, 0);
    }
}

// The shapes' rubber bands: a hatched inside keeps the picture between the lines.
TEST(CanvasHatch, ShapesHatchTheirInsideOnly) {
    for (bool ellipse : {false, true}) {
        SCOPED_TRACE(ellipse ? "ellipse" : "rectangle");
        Bitmap bitmap = MakeBitmap(24, 20, PixelFormat::Indexed8, kGreen);
        Canvas canvas(bitmap);
        canvas.setBrushStyle(BrushStyle::DiagCross);  // white, as after a fresh view
        if (ellipse)
            canvas.ellipse({2, 1, 22, 19});
        else
            canvas.rectangle({2, 1, 22, 19});
        int hatched = 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const PackedColor c = bitmap.colorAt(x, y);
                if (c == kWhite) {
                    // The check runs one way: white must lie on the hatch, but a hatch position
                    // may stay green or black, as it can fall outside the shape or under its
                    // outline. The count after the loops shows that enough lines were drawn.
                    EXPECT_TRUE(OnHatch(x, y)) << x << "," << y;
                    ++hatched;
                } else {
                    EXPECT_TRUE(c == kGreen || c == kBlack) << x << "," << y;
                }
            }
        EXPECT_GT(hatched, 20);
        // This pixel is inside both shapes and between the lines, since 12 - 10 is 2 and 22 % 8 is
        // 6, so it must still be green.
        EXPECT_EQ(bitmap.colorAt(12, 10), OnHatch(12, 10) ? kWhite : kGreen);
    }
}

// Bitmap from text: . white, # black, r red, g green, b blue, w a second white entry (9).
Bitmap FromPicture(const std::vector<std::string>& rows, PixelFormat format) {
    // Drawn as Indexed8 whatever format is asked for, because only an index can tell w from a
    // plain white; the conversion comes last. The first row sets the width, so there must be one,
    // and the other rows must be at least as long.
    Bitmap bitmap = MakeBitmap(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                               PixelFormat::Indexed8, kWhite);
    Palette palette = TestPalette();
    palette[9] = kWhite;
    bitmap.setPalette(palette);
    const std::string codes = ".#rgb";
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) {
            const char c = rows[y][x];
            // The position of a character in codes is its palette entry: r gives 2. For a
            // character outside the legend find returns npos, which the cast cuts down to 255.
            bitmap.indexRow(y)[x] = static_cast<std::uint8_t>(c == 'w' ? 9 : codes.find(c));
        }
    bitmap.setFormat(format);
    return bitmap;
}

// Picture prints entry 9 as a dot, just like entry 0, so a w that the fill leaves alone stands as
// a dot in the expected rows.
TEST(CanvasFloodFill, FillsTheFourConnectedAreaOfOnePixelValue) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int x, y;
        std::vector<std::string> expected;  // after a red solid fill
    };
    const std::vector<Case> cases = {
        {"bounded area",
         {"..#..", "..#..", "###..", "....."},
         0,
         0,
         {"rr#..", "rr#..", "###..", "....."}},
        {"diagonal neighbours stay",
         {".#...", "#.#..", ".#...", "....."},
         1,
         1,
         {".#...", "#r#..", ".#...", "....."}},
        {"reaches round corners",
         {".....", ".#.#.", ".#.#.", "##.##"},
         2,
         3,
         {"rrrrr", "r#r#r", "r#r#r", "##r##"}},
        {"a spiral",
         {"......", "#####.", "...#..", ".#.#.#", ".#...#", ".#####"},
         0,
         2,
         {"rrrrrr", "#####r", "rrr#rr", "r#r#r#", "r#rrr#", "r#####"}},
        {"an entry repeating the colour bounds the area",
         {"..ww.", "..w..", "ww..."},
         0,
         0,
         {"rr...", "rr...", "....."}},
        {"the repeating entry's own area is filled alone",
         {"..ww.", "..w..", "ww..."},
         3,
         0,
         {"..rr.", "..r..", "....."}},
        {"outside fills nothing", {"...", "..."}, 3, 0, {"...", "..."}},
        {"an area of the brush's colour stays", {"rr#", "..."}, 0, 0, {"rr#", "..."}},
    };
    for (PixelFormat format : kFormats) {
        for (const Case& c : cases) {
            // On a true-colour bitmap both whites are one colour.
            if (format == PixelFormat::TrueColor &&
                std::string(c.name).find("repeating") != std::string::npos)
                continue;
            SCOPED_TRACE(std::string(FormatName(format)) + ": " + c.name);
            Bitmap bitmap = FromPicture(c.before, format);
            const Bitmap original = bitmap;
            Canvas canvas(bitmap);
            canvas.setBrushColor(kRed);
            canvas.floodFill(c.x, c.y);
            EXPECT_EQ(Picture(bitmap), c.expected);
            // Equal pictures only prove equal colours. Where nothing may change, the bitmap is
            // therefore also compared with its copy from before the fill.
            if (c.expected == c.before) {
                EXPECT_EQ(bitmap, original);
            }
        }
    }
    // The second white is an area of its own, indices untouched by the fill of the first.
    Bitmap bitmap = FromPicture({"..ww.", "..w..", "ww..."}, PixelFormat::Indexed8);
    Canvas canvas(bitmap);
    canvas.setBrushColor(kRed);
    canvas.floodFill(0, 0);
    EXPECT_EQ(bitmap.indexRow(0)[2], 9);
    // This pixel has the same index as the start, but the entries 9 cut it off, so it keeps its 0.
    EXPECT_EQ(bitmap.indexRow(0)[4], 0);
}

TEST(CanvasFloodFill, ClearBrushFillsNothingHatchedBrushPaintsTheAreaHatch) {
    Bitmap bitmap = MakeBitmap(16, 10, PixelFormat::Indexed8, kWhite);
    Canvas canvas(bitmap);
    canvas.setBrushColor(kBlue);
    canvas.fillRect({9, 0, 10, 10});  // a wall: the area is columns 0 to 8
    const Bitmap walled = bitmap;
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.floodFill(0, 0);
    EXPECT_EQ(bitmap, walled);

    // The clear style turned the brush white, so the colour has to be set anew. Setting it makes a
    // clear brush solid, which is why the hatch style follows it.
    canvas.setBrushColor(kRed);
    canvas.setBrushStyle(BrushStyle::DiagCross);
    canvas.floodFill(3, 3);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x) {
            // Columns 10 to 15 are as white as the area but lie behind the wall, so they get no
            // hatch; within the area the pixels between the lines stay white.
            const PackedColor expected = x == 9 ? kBlue : x < 9 && OnHatch(x, y) ? kRed : kWhite;
            EXPECT_EQ(bitmap.colorAt(x, y), expected) << x << "," << y;
        }
}

// The fill written the plain way, pixel by pixel from a queue.
Bitmap ReferenceFill(Bitmap bitmap, int x0, int y0, std::uint8_t value) {
    const std::uint8_t target = bitmap.indexRow(y0)[x0];
    // Without this return the loop would not end: a filled pixel would still equal the target and
    // be queued again and again.
    if (target == value) return bitmap;
    std::deque<std::pair<int, int>> queue{{x0, y0}};
    // A pixel gets its new value when it is queued, not when it is taken out, so it enters the
    // queue only once.
    bitmap.indexRow(y0)[x0] = value;
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            // The bounds test must come first, as it guards the row access after it.
            if (!bitmap.contains(nx, ny) || bitmap.indexRow(ny)[nx] != target) continue;
            bitmap.indexRow(ny)[nx] = value;
            queue.push_back({nx, ny});
        }
    }
    return bitmap;
}

// Random pictures of few values have areas of every shape; widths around the 8-byte steps.
TEST(CanvasFloodFill, MatchesAPlainFillOnRandomPictures) {
    // The fixed seed gives the same 300 pictures on every run, so a round number in a failure can
    // be reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const int width = 1 + static_cast<int>(random() % 40);
        const int height = 1 + static_cast<int>(random() % 12);
        Bitmap bitmap = MakeBitmap(width, height, PixelFormat::Indexed8, kWhite);
        // With 2 values the picture holds entries 0 and 1. With 3 it also holds 2, the fill's own
        // red, so some starts may already have the brush's colour and must change nothing.
        const int values = 2 + static_cast<int>(random() % 2);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bitmap.indexRow(y)[x] =
                    static_cast<std::uint8_t>(random() % 5 < 3 ? 0 : random() % values);
        const int x = static_cast<int>(random() % width), y = static_cast<int>(random() % height);
        SCOPED_TRACE("round " + std::to_string(round));
        // The reference works on indices and is converted afterwards. That is valid for true
        // colour as well, since entries 0, 1 and 2 have three different colours and so bound the
        // same areas.
        const Bitmap expected = ReferenceFill(bitmap, x, y, 2);
        for (PixelFormat format : kFormats) {
            Bitmap filled = bitmap;
            filled.setFormat(format);
            Canvas canvas(filled);
            canvas.setBrushColor(kRed);
            canvas.floodFill(x, y);
            Bitmap want = expected;
            want.setFormat(format);
            EXPECT_EQ(filled, want) << FormatName(format);
        }
    }
}

TEST(CanvasFloodFill, WholePictureAndALongSerpentineNeedNoRecursion) {
    Bitmap bitmap = MakeBitmap(640, 480, PixelFormat::Indexed8, kWhite);
    Canvas canvas(bitmap);
    canvas.setBrushColor(kRed);
    canvas.floodFill(320, 240);
    for (int y = 0; y < 480; ++y)
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(bitmap.indexRow(y)), 640),
                  std::string(640, '\x02'))
            << "row " << y;

    // Walls every other column, open alternately at the top and bottom: one path through all.
    bitmap.fill(kWhite);
    canvas.setBrushColor(kBlack);
    // Column 1 is open at row 0, column 3 at row 479, and so on. From (0, 479) the path climbs
    // column 0, passes (1, 0), descends column 2 and ends in the gap at (639, 479): 320 columns of
    // 480 pixels plus 320 gaps, 153,920 pixels in one chain.
    for (int x = 1; x < 640; x += 2)
        canvas.fillRect({x, x % 4 == 1 ? 1 : 0, x + 1, x % 4 == 1 ? 480 : 479});
    canvas.setBrushColor(kRed);
    canvas.floodFill(0, 479);
    EXPECT_EQ(bitmap.colorAt(638, 0), kRed);
    EXPECT_EQ(bitmap.colorAt(639, 479), kRed);
    EXPECT_EQ(bitmap.colorAt(639, 0), kBlack);
    EXPECT_EQ(bitmap.colorAt(1, 100), kBlack);
}

}  // namespace
