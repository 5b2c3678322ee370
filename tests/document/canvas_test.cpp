/*
 * Checks what a Canvas writes into its bitmap: tool state, single pixels, nearest palette entries,
 * filled and outlined rectangles, lines, and plain or scaled copies of other bitmaps. Figures are
 * compared as text through Picture, which shows colours only. Where the stored index matters,
 * tests read the rows directly or through Stored. Copies are held against ReferenceCopy, a slow
 * pixel-by-pixel version fed by MakeSource and MakeDest. Rectangles include their left and top
 * edges and exclude the right and bottom ones, and a line likewise leaves out its end point; the
 * expected values depend on both.
 */
#include "raster/canvas.h"

#include "document/canvas_pictures.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace quarn;

namespace {

// One canvas is carried through all the steps, so each expectation depends on the calls before it.
// The clear style discards the paint, and setting a colour or an index brings a clear brush back
// as solid, while a hatched brush keeps its style.
TEST(CanvasTools, BrushAndPenSideEffects) {
    Bitmap bitmap(2, 2);
    Canvas canvas(bitmap);
    EXPECT_EQ(canvas.brush().paint, Paint::Color(kWhite));
    EXPECT_EQ(canvas.brush().style, BrushStyle::Solid);
    EXPECT_EQ(canvas.pen().paint, Paint::Color(kBlack));

    canvas.setBrushColor(kRed);
    canvas.setBrushStyle(BrushStyle::Clear);
    EXPECT_EQ(canvas.brush().paint, Paint::Color(kWhite)) << "a clear brush turns white";

    canvas.setBrushColor(kBlue);
    EXPECT_EQ(canvas.brush().style, BrushStyle::Solid) << "a colour makes a clear brush solid";
    EXPECT_EQ(canvas.brush().paint, Paint::Color(kBlue));

    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.setBrushIndex(200);
    EXPECT_EQ(canvas.brush().style, BrushStyle::Solid) << "an index makes a clear brush solid";
    EXPECT_EQ(canvas.brush().paint, Paint::Index(200));
    canvas.setBrushStyle(BrushStyle::Clear);
    EXPECT_EQ(canvas.brush().paint, Paint::Color(kWhite)) << "a clear brush forgets its index";

    canvas.setBrushStyle(BrushStyle::DiagCross);
    canvas.setBrushColor(kGreen);
    EXPECT_EQ(canvas.brush().style, BrushStyle::DiagCross) << "only a clear brush turns solid";
    EXPECT_EQ(canvas.brush().paint, Paint::Color(kGreen));
    canvas.setBrushIndex(7);
    EXPECT_EQ(canvas.brush().style, BrushStyle::DiagCross);

    canvas.setPenIndex(200);
    EXPECT_EQ(canvas.pen().paint, Paint::Index(200));
    EXPECT_NE(canvas.pen().paint, Paint::Color(200)) << "an index is no colour of equal value";
    // A width of 0 is raised to 1, so the pen still draws.
    canvas.setPenWidth(0);
    EXPECT_EQ(canvas.pen().width, 1);
}

// Entries 7 and 200 are the same red, 9 is white like entry 0: a palette that repeats colours
// on purpose, as game palettes do.
Palette RepeatingPalette() {
    Palette palette = TestPalette();
    // Together with TestPalette's entry 2, red now appears three times. A lookup by colour would
    // return 2, so finding 200 in a bitmap shows that the index itself was carried through.
    palette[7] = kRed;
    palette[200] = kRed;
    palette[9] = kWhite;
    return palette;
}

// Every way the canvas writes with its pen or brush, each on a white (entry 0) picture.
struct IndexPaintCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one gets a canvas whose pen and brush are already set to index 200 and changes only what its
    // figure needs.
    void (*draw)(Canvas&);
};

const IndexPaintCase kIndexPaintCases[] = {
    {"fillRect",
     [](Canvas& c) {
         c.fillRect({2, 2, 9, 7});
     }},
    {"hatched fillRect",
     [](Canvas& c) {
         c.setBrushStyle(BrushStyle::DiagCross);
         c.setBrushIndex(200);
         c.fillRect({0, 0, 12, 10});
     }},
    {"rectangle outline",
     [](Canvas& c) {
         // With a clear brush only the pen writes here, so the outline is tested apart from the
         // fill.
         c.setBrushStyle(BrushStyle::Clear);
         c.rectangle({1, 1, 10, 8});
     }},
    {"filled rectangle, wide pen",
     [](Canvas& c) {
         c.setPenWidth(3);
         c.rectangle({2, 2, 9, 8});
     }},
    {"filled ellipse",
     [](Canvas& c) {
         c.ellipse({1, 1, 11, 9});
     }},
    {"arc",
     [](Canvas& c) {
         c.arc({1, 1, 11, 9}, 1, 1, 1, 1);
     }},
    {"one-pixel line",
     [](Canvas& c) {
         c.moveTo(0, 0);
         c.lineTo(11, 7);
     }},
    {"dotted line",
     [](Canvas& c) {
         c.setPenStyle(PenStyle::Dot);
         c.moveTo(0, 5);
         c.lineTo(12, 5);
     }},
    {"wide line",
     [](Canvas& c) {
         c.setPenWidth(5);
         c.moveTo(2, 2);
         c.lineTo(9, 6);
     }},
    {"flood fill", [](Canvas& c) { c.floodFill(5, 5); }},
};

// The tools give the canvas the entry the user chose: that index is the one written, even where a
// lower entry holds the same colour; a true-colour bitmap takes that entry's colour.
TEST(CanvasIndexPaint, EveryFigureWritesTheChosenIndexItself) {
    for (const IndexPaintCase& c : kIndexPaintCases) {
        for (PixelFormat format : kFormats) {
            SCOPED_TRACE(std::string(c.name) + ", " + FormatName(format));
            Bitmap bitmap(12, 10, format);
            bitmap.setPalette(RepeatingPalette());
            bitmap.fill(kWhite);
            const Bitmap before = bitmap;
            Canvas canvas(bitmap);
            // Both tools get the same index, so the check below need not know whether the pen or
            // the brush wrote a pixel.
            canvas.setPenIndex(200);
            canvas.setBrushIndex(200);
            c.draw(canvas);
            int written = 0;
            for (int y = 0; y < bitmap.height(); ++y)
                for (int x = 0; x < bitmap.width(); ++x) {
                    // White marks an untouched pixel. This works because entry 200 is red, so no
                    // correctly painted pixel can be mistaken for background.
                    if (bitmap.colorAt(x, y) == kWhite) continue;
                    ++written;
                    // ASSERT leaves the whole test at the first wrong pixel, instead of reporting
                    // each one in every remaining case.
                    if (format == PixelFormat::Indexed8)
                        ASSERT_EQ(bitmap.indexRow(y)[x], 200) << x << "," << y;
                    else
                        ASSERT_EQ(bitmap.colorRow(y)[x], kRed) << x << "," << y;
                }
            EXPECT_GT(written, 0);
            EXPECT_NE(bitmap, before);
        }
    }
}

// On a true-colour bitmap an index paint takes the colour its palette gives that entry now.
TEST(CanvasIndexPaint, TrueColorTakesThePaletteColourOfTheIndex) {
    Bitmap bitmap = MakeBitmap(4, 1, PixelFormat::TrueColor, kWhite);
    Palette palette = TestPalette();
    // TestPalette gives entry 77 the colour (77, 128, 100). Changing it before the fill shows that
    // the colour is taken from the bitmap's current palette.
    palette[77] = PackColor(1, 2, 3);
    bitmap.setPalette(palette);
    Canvas canvas(bitmap);
    canvas.setBrushIndex(77);
    canvas.fillRect({0, 0, 2, 1});
    EXPECT_EQ(bitmap.colorRow(0)[0], PackColor(1, 2, 3));
    EXPECT_EQ(bitmap.colorRow(0)[2], kWhite);
}

TEST(CanvasPixelIndex, ReadsTheIndexOnIndexed8TheNearestEntryOnTrueColor) {
    Bitmap indexed(3, 1);
    indexed.setPalette(RepeatingPalette());
    indexed.indexRow(0)[0] = 200;
    indexed.indexRow(0)[1] = 9;
    indexed.indexRow(0)[2] = 7;
    const Canvas onIndexed(indexed);
    EXPECT_EQ(onIndexed.pixelIndex(0, 0), 200);
    EXPECT_EQ(onIndexed.pixelIndex(1, 0), 9);
    EXPECT_EQ(onIndexed.pixelIndex(2, 0), 7);

    Bitmap trueColor = indexed;
    // The conversion keeps colours and drops indices. Reading an index afterwards is a
    // nearest-colour search, so red, stored as 200, comes back as 2, and white, stored as 9, comes
    // back as 0.
    trueColor.setFormat(PixelFormat::TrueColor);
    const Canvas onTrueColor(trueColor);
    EXPECT_EQ(onTrueColor.pixelIndex(0, 0), 2) << "red's first entry: no index is kept";
    EXPECT_EQ(onTrueColor.pixelIndex(1, 0), 0);
    // Each position lies one step beyond one of the four edges of the 3 x 1 bitmap. The result -1
    // cannot be confused with an entry, as those run from 0 to 255.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 1}, {0, -1}}) {
        EXPECT_EQ(onIndexed.pixelIndex(x, y), -1);
        EXPECT_EQ(onTrueColor.pixelIndex(x, y), -1);
    }
}

TEST(CanvasPixel, ReadsAndWritesOnlyInside) {
    for (PixelFormat format : kFormats) {
        SCOPED_TRACE(FormatName(format));
        Bitmap bitmap = MakeBitmap(3, 2, format, kWhite);
        Canvas canvas(bitmap);
        // These writes must have no effect, which the picture further down confirms: it shows only
        // the two pixels set inside. The extreme pair would overflow an int if an offset were
        // computed from it before the range check.
        for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}}) {
            canvas.setPixel(x, y, kBlack);
            EXPECT_EQ(canvas.pixel(x, y), Canvas::kInvalidColor) << x << "," << y;
        }
        canvas.setPixel(0, 0, kRed);
        canvas.setPixel(2, 1, kBlue);
        EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"r..", "..b"}));
        EXPECT_EQ(canvas.pixel(2, 1), kBlue);
    }
}

TEST(CanvasPixel, TrueColorKeepsTheExactColourIndexed8TakesTheNearest) {
    const PackedColor nearlyRed = PackColor(250, 3, 1);
    Bitmap trueColor = MakeBitmap(1, 1, PixelFormat::TrueColor, kWhite);
    // The canvas is a temporary that is gone after this statement, yet the pixel is read from the
    // bitmap on the next line: a canvas draws into the bitmap it was given and holds nothing back.
    Canvas(trueColor).setPixel(0, 0, nearlyRed);
    EXPECT_EQ(trueColor.colorAt(0, 0), nearlyRed);

    Bitmap indexed = MakeBitmap(1, 1, PixelFormat::Indexed8, kWhite);
    Canvas(indexed).setPixel(0, 0, nearlyRed);
    EXPECT_EQ(indexed.indexRow(0)[0], 2);
}

TEST(CanvasNearestIndex, TiesGoToTheLowestIndex) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, PackedColor>> entries;  // over an all-white palette
        PackedColor color;
        int expected;
    };
    // Only the red channel differs between the competing entries, so distances are easy to follow.
    // For 110 both 100 and 120 are 10 away and the lower index wins, whichever colour it holds;
    // for 118 the distances are 18 and 2, so entry 6 wins. The white entries around them are much
    // farther off.
    const std::vector<Case> cases = {
        {"two equal entries", {{4, kRed}, {9, kRed}}, kRed, 4},
        {"equal distance, lower first",
         {{5, PackColor(100, 0, 0)}, {6, PackColor(120, 0, 0)}},
         PackColor(110, 0, 0),
         5},
        {"equal distance, higher first",
         {{5, PackColor(120, 0, 0)}, {6, PackColor(100, 0, 0)}},
         PackColor(110, 0, 0),
         5},
        {"nearer entry wins",
         {{5, PackColor(100, 0, 0)}, {6, PackColor(120, 0, 0)}},
         PackColor(118, 0, 0),
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Palette palette;
        palette.fill(kWhite);
        for (auto [index, color] : c.entries) palette[index] = color;
        Bitmap bitmap(3, 1);
        bitmap.setPalette(palette);
        Canvas canvas(bitmap);
        // Pixel, brush and pen each write one of the three columns, so all three ways of turning a
        // colour into an index must agree on the same entry.
        canvas.setPixel(0, 0, c.color);
        canvas.setBrushColor(c.color);
        canvas.fillRect({1, 0, 2, 1});
        canvas.setPenColor(c.color);
        canvas.moveTo(2, 0);
        // The end point is not drawn, so this line covers column 2 alone, and x = 3 would be
        // outside anyway.
        canvas.lineTo(3, 0);
        for (int x = 0; x < 3; ++x) EXPECT_EQ(bitmap.indexRow(0)[x], c.expected) << "x " << x;
    }
}

TEST(CanvasFillRect, FillsTheBrushClippedAndNormalised) {
    struct Case {
        const char* name;
        Rect rect;
        std::vector<std::string> expected;  // over green, red brush
    };
    // Swapped corners are put in order first: {3, 2, 1, 1} fills the same pixels as {1, 1, 3, 2},
    // columns 1 and 2 of row 1. In the extreme case the width, INT_MAX - INT_MIN, does not fit an
    // int, so clipping has to come before any such subtraction.
    const std::vector<Case> cases = {
        {"inside", {1, 1, 3, 2}, {"gggg", "grrg", "gggg"}},
        {"clipped left", {-2, 0, 1, 3}, {"rggg", "rggg", "rggg"}},
        {"clipped top", {1, -5, 2, 1}, {"grgg", "gggg", "gggg"}},
        {"clipped right", {3, 1, 10, 2}, {"gggg", "gggr", "gggg"}},
        {"clipped bottom", {0, 2, 2, 9}, {"gggg", "gggg", "rrgg"}},
        {"beyond every side", {-1, -1, 5, 4}, {"rrrr", "rrrr", "rrrr"}},
        {"outside right", {4, 0, 6, 3}, {"gggg", "gggg", "gggg"}},
        {"outside, negative", {-3, -3, 0, 0}, {"gggg", "gggg", "gggg"}},
        {"corners swapped", {3, 2, 1, 1}, {"gggg", "grrg", "gggg"}},
        {"zero width", {1, 1, 1, 3}, {"gggg", "gggg", "gggg"}},
        {"extreme", {INT_MIN, INT_MIN, INT_MAX, 1}, {"rrrr", "gggg", "gggg"}},
    };
    for (PixelFormat format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(FormatName(format)) + ": " + c.name);
            // The expected picture also sets the bitmap's size, so a new case needs no separate
            // dimensions, but its rows must be equally long.
            Bitmap bitmap = BitmapFor(c.expected, format, kGreen);
            Canvas canvas(bitmap);
            canvas.setBrushColor(kRed);
            canvas.fillRect(c.rect);
            EXPECT_EQ(Picture(bitmap), c.expected);
        }
    }
}

TEST(CanvasFillRect, ClearBrushFillsNothing) {
    Bitmap bitmap = MakeBitmap(3, 3, PixelFormat::Indexed8, kGreen);
    Canvas canvas(bitmap);
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.fillRect({0, 0, 3, 3});
    EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"ggg", "ggg", "ggg"}));
}

// The outline lies inside the rectangle: {1, 1, 5, 4} has its right edge in column 4 and its
// bottom edge in row 3. Clipping must not move an edge, so a side beyond the bitmap is simply not
// seen, and {-1, -1, 5, 5} on a 4 x 4 bitmap shows nothing but brush.
TEST(CanvasRectangle, OutlinesWithThePenAndFillsWithTheBrush) {
    struct Case {
        const char* name;
        Rect rect;
        PenStyle pen;
        bool clearBrush;
        std::vector<std::string> expected;  // over green, black pen, red brush unless clear
    };
    const PenStyle solid = PenStyle::Solid;
    const PenStyle dot = PenStyle::Dot;
    // The dotted {1, 1, 7, 6} has an outline of 18 pixels. Steps 0 to 2 paint columns 1 to 3 of
    // the top, 3 to 5 are a gap, 6 to 8 paint rows 2 to 4 on the right, 9 to 11 are a gap, and 12
    // to 14 paint columns 3 to 1 of the bottom; the left side falls in the last gap. With a brush
    // the gaps stay green, because the fill covers only the inside.
    const std::vector<Case> cases = {
        {"solid", {1, 1, 5, 4}, solid, false, {"gggggg", "g####g", "g#rr#g", "g####g", "gggggg"}},
        {"clear brush keeps the inside",
         {1, 1, 5, 4},
         solid,
         true,
         {"gggggg", "g####g", "g#gg#g", "g####g", "gggggg"}},
        {"corners swapped",
         {5, 4, 1, 1},
         solid,
         false,
         {"gggggg", "g####g", "g#rr#g", "g####g", "gggggg"}},
        {"clipped left and top", {-1, -1, 3, 3}, solid, false, {"rr#g", "rr#g", "###g", "gggg"}},
        {"clipped right and bottom", {2, 2, 6, 6}, solid, false, {"gggg", "gggg", "gg##", "gg#r"}},
        {"beyond every side", {-1, -1, 5, 5}, solid, false, {"rrrr", "rrrr", "rrrr", "rrrr"}},
        {"outside right", {5, 0, 8, 3}, solid, false, {"gggg", "gggg", "gggg"}},
        {"outside, negative", {-5, -5, -1, -1}, solid, false, {"gggg", "gggg", "gggg"}},
        {"one column", {1, 0, 2, 4}, solid, false, {"g#g", "g#g", "g#g", "g#g"}},
        {"one row", {0, 1, 3, 2}, solid, false, {"ggg", "###", "ggg"}},
        {"zero width", {1, 0, 1, 3}, solid, false, {"ggg", "ggg", "ggg"}},
        {"two by two has no inside", {0, 0, 2, 2}, solid, false, {"##g", "##g", "ggg"}},
        // Three on, three off, clockwise from the top-left corner.
        {"dotted",
         {1, 1, 7, 6},
         dot,
         true,
         {"gggggggg", "g###gggg", "gggggg#g", "gggggg#g", "gggggg#g", "g###gggg", "gggggggg"}},
        {"dotted with a brush",
         {1, 1, 7, 6},
         dot,
         false,
         {"gggggggg", "g###gggg", "ggrrrr#g", "ggrrrr#g", "ggrrrr#g", "g###gggg", "gggggggg"}},
        {"dotted pattern counts clipped pixels",
         {-2, 0, 4, 3},
         dot,
         true,
         {"#ggg", "ggg#", "gg##"}},
        {"extreme", {INT_MIN, 1, INT_MAX, INT_MAX}, solid, false, {"ggg", "###", "rrr"}},
    };
    for (PixelFormat format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(FormatName(format)) + ": " + c.name);
            Bitmap bitmap = BitmapFor(c.expected, format, kGreen);
            Canvas canvas(bitmap);
            canvas.setPenStyle(c.pen);
            canvas.setBrushColor(kRed);
            // This has to follow setBrushColor, which would turn a clear brush solid again.
            if (c.clearBrush) canvas.setBrushStyle(BrushStyle::Clear);
            canvas.rectangle(c.rect);
            EXPECT_EQ(Picture(bitmap), c.expected);
        }
    }
}

// The slanted cases step along the longer axis and round the other one. For (0, 0) to (5, 2) the
// ideal heights at x = 0 to 4 are 0, 0.4, 0.8, 1.2 and 1.6, which gives rows 0, 0, 1, 1 and 2.
TEST(CanvasLine, CoversTheStartAndStopsBeforeTheEnd) {
    struct Point {
        int x, y;
    };
    struct Case {
        const char* name;
        std::vector<Point> points;  // moveTo the first, lineTo each other
        PenStyle pen;
        std::vector<std::string> expected;  // over white, black pen
    };
    const PenStyle solid = PenStyle::Solid;
    const PenStyle dot = PenStyle::Dot;
    // Dots count from the start of the line, even where it is invisible. From x = -2 the first
    // three dots fall on -2, -1 and 0, the gap on 1 to 3 and the next dots on 4 to 6. Drawn from 8
    // down to 0, the pattern begins at the right instead.
    const std::vector<Case> cases = {
        {"horizontal", {{0, 1}, {4, 1}}, solid, {"......", "####..", "......", "......"}},
        {"horizontal reversed", {{4, 1}, {0, 1}}, solid, {"......", ".####.", "......", "......"}},
        {"vertical", {{2, 0}, {2, 3}}, solid, {"..#...", "..#...", "..#...", "......"}},
        {"vertical reversed", {{2, 3}, {2, 0}}, solid, {"......", "..#...", "..#...", "..#..."}},
        {"diagonal", {{0, 0}, {3, 3}}, solid, {"#.....", ".#....", "..#...", "......"}},
        {"diagonal reversed", {{3, 3}, {0, 0}}, solid, {"......", ".#....", "..#...", "...#.."}},
        {"shallow", {{0, 0}, {5, 2}}, solid, {"##....", "..##..", "....#.", "......"}},
        {"steep", {{0, 0}, {2, 3}}, solid, {"#.....", ".#....", ".#....", "......"}},
        {"zero length", {{3, 2}, {3, 2}}, solid, {"......", "......", "......", "......"}},
        {"clipped left", {{-3, 2}, {3, 2}}, solid, {"......", "......", "###...", "......"}},
        {"clipped right", {{3, 0}, {9, 0}}, solid, {"...###", "......", "......", "......"}},
        {"clipped top and bottom",
         {{1, -5}, {1, 10}},
         solid,
         {".#....", ".#....", ".#....", ".#...."}},
        {"clipped diagonal", {{-2, -2}, {3, 3}}, solid, {"#.....", ".#....", "..#...", "......"}},
        {"outside above", {{-5, -1}, {10, -1}}, solid, {"......", "......", "......", "......"}},
        {"outside right", {{7, 0}, {7, 3}}, solid, {"......", "......", "......", "......"}},
        {"joined segments",
         {{0, 0}, {3, 0}, {3, 3}},
         solid,
         {"####..", "...#..", "...#..", "......"}},
        {"dotted", {{0, 0}, {8, 0}}, dot, {"###...##."}},
        {"dotted from a start outside", {{-2, 0}, {8, 0}}, dot, {"#...###.."}},
        {"dotted reversed", {{8, 0}, {0, 0}}, dot, {".##...###"}},
    };
    for (PixelFormat format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(FormatName(format)) + ": " + c.name);
            Bitmap bitmap = BitmapFor(c.expected, format, kWhite);
            Canvas canvas(bitmap);
            canvas.setPenStyle(c.pen);
            canvas.moveTo(c.points[0].x, c.points[0].y);
            // Each lineTo starts where the last one ended. In the joined case the first segment
            // leaves out (3, 0) and the second paints it as its start, so the corner is drawn
            // exactly once.
            for (std::size_t i = 1; i < c.points.size(); ++i)
                canvas.lineTo(c.points[i].x, c.points[i].y);
            EXPECT_EQ(Picture(bitmap), c.expected);
            // The pen moves to the requested end even when the line is clipped, has no length or
            // is wholly outside.
            EXPECT_EQ(canvas.penX(), c.points.back().x);
            EXPECT_EQ(canvas.penY(), c.points.back().y);
        }
    }
}

// Far ends must neither overflow nor walk the invisible part pixel by pixel.
TEST(CanvasLine, FarEndsDrawOneContinuousVisibleLine) {
    struct Case {
        int x0, y0, x1, y1;
        bool xMajor;
    };
    // From INT_MIN to INT_MAX the distance is 4,294,967,295, too large for an int. The last case
    // follows y = x + 3, so only (0, 3), (1, 4) and (2, 5) lie within the 8 x 6 bitmap, which is
    // why the test does not demand a hit in each lane.
    const std::vector<Case> cases = {
        {INT_MIN, 1, INT_MAX, 3, true},
        {INT_MAX, 2, INT_MIN, 0, true},
        {2, INT_MIN, 4, INT_MAX, false},
        {-1000000000, -999999997, 1000000000, 1000000003, true},  // diagonal through (0, 3)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + "," + std::to_string(c.y0));
        Bitmap bitmap = MakeBitmap(8, 6, PixelFormat::Indexed8, kWhite);
        Canvas canvas(bitmap);
        canvas.moveTo(c.x0, c.y0);
        canvas.lineTo(c.x1, c.y1);
        // A lane is one step along the line's longer axis: a column for a flat line, a row for a
        // steep one. A one-pixel line may touch a lane at most once.
        const int lanes = c.xMajor ? bitmap.width() : bitmap.height();
        const int across = c.xMajor ? bitmap.height() : bitmap.width();
        int covered = 0;
        for (int lane = 0; lane < lanes; ++lane) {
            int hits = 0;
            for (int i = 0; i < across; ++i) {
                const int x = c.xMajor ? lane : i;
                const int y = c.xMajor ? i : lane;
                hits += bitmap.colorAt(x, y) == kBlack;
            }
            EXPECT_LE(hits, 1) << "lane " << lane;
            covered += hits;
        }
        EXPECT_GT(covered, 0);
    }
}

// Source pictures for copies: Indexed8 under a palette whose entry 9 repeats black, so moving
// indices and matching colours give different bytes; TrueColor with arbitrary colours.
Bitmap MakeSource(PixelFormat format, int width, int height, unsigned seed) {
    Bitmap source(width, height, format);
    Palette palette = TestPalette();
    palette[9] = kBlack;
    source.setPalette(palette);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Indices stay below 16 so that the repeated black at 9 turns up often among the few
            // entries used. The mask on the colours keeps the 24 bits of the three channels.
            if (source.isIndexed())
                source.indexRow(y)[x] = static_cast<std::uint8_t>(random() % 16);
            else
                source.colorRow(y)[x] = random() & 0xFFFFFF;
        }
    return source;
}

// What a bitmap stores, index or colour, pixel by pixel.
std::vector<std::uint32_t> Stored(const Bitmap& bitmap) {
    std::vector<std::uint32_t> values;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            values.push_back(bitmap.isIndexed() ? bitmap.indexRow(y)[x] : bitmap.colorRow(y)[x]);
    return values;
}

// The copy written the plain way: every pixel of the bitmap inside the placement takes its source
// pixel by the scaling formula; indices move unchanged between equal palettes.
Bitmap ReferenceCopy(const Bitmap& background, const Bitmap& source, long long left, long long top,
                     long long width, long long height) {
    Bitmap expected = background;
    // The value each source pixel becomes, worked out once: the view-sized case is large.
    std::vector<std::uint32_t> becomes;
    // The table is filled row by row, so source pixel (sx, sy) is found at sy * width + sx.
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) {
            // The order of the choices matters: a true-colour destination takes the colour, an
            // equal palette lets the index through unchanged, and only what remains is matched by
            // nearest colour. With an equal palette a 9 therefore stays 9 and does not become 1,
            // the lower black.
            if (!expected.isIndexed())
                becomes.push_back(source.colorAt(sx, sy));
            else if (source.isIndexed() && source.palette() == expected.palette())
                becomes.push_back(source.indexRow(sy)[sx]);
            else
                becomes.push_back(
                    static_cast<std::uint32_t>(expected.nearestIndex(source.colorAt(sx, sy))));
        }
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            // This also protects the divisions below: with a width or height of zero every pixel
            // is skipped here.
            if (x < left || x >= left + width || y < top || y >= top + height) continue;
            // The offset is not negative at this point, so the division rounds down. For a source
            // 5 wide drawn 10 wide, offsets 0 and 1 take column 0 and offset 9 takes column 4. The
            // product can exceed 32 bits for the huge rectangles, hence long long.
            const long long sx = (x - left) * source.width() / width;
            const long long sy = (y - top) * source.height() / height;
            const std::uint32_t value = becomes[sy * source.width() + sx];
            if (expected.isIndexed())
                expected.indexRow(y)[x] = static_cast<std::uint8_t>(value);
            else
                expected.colorRow(y)[x] = value;
        }
    return expected;
}

struct FormatMix {
    const char* name;
    PixelFormat source;
    PixelFormat dest;
    // Says whether MakeDest reuses the source's palette. It is set only where both sides are
    // Indexed8, the one mix in which indices can be moved as they are.
    bool samePalette;
};
const FormatMix kMixes[] = {
    {"Indexed8, same palette", PixelFormat::Indexed8, PixelFormat::Indexed8, true},
    {"Indexed8, other palette", PixelFormat::Indexed8, PixelFormat::Indexed8, false},
    {"Indexed8 to TrueColor", PixelFormat::Indexed8, PixelFormat::TrueColor, false},
    {"TrueColor to Indexed8", PixelFormat::TrueColor, PixelFormat::Indexed8, false},
    {"TrueColor", PixelFormat::TrueColor, PixelFormat::TrueColor, false},
};

// The destination for a mix: the source's palette, or the test palette with entries 0 to 4 in
// another order and red repeated at 12.
Bitmap MakeDest(const FormatMix& mix, const Bitmap& source, int width, int height) {
    Bitmap dest(width, height, mix.dest);
    Palette palette = source.palette();
    if (!mix.samePalette) {
        // In this palette black is found only at 4, so source entries 1 and 9 both become 4. Red
        // stands at 1 and 12 and must become 1. An index copied without matching would show up as
        // a wrong value.
        palette = TestPalette();
        palette[0] = kBlue;
        palette[1] = kRed;
        palette[2] = kWhite;
        palette[4] = kBlack;
        palette[12] = kRed;
    }
    dest.setPalette(palette);
    // Entry 3 is green in both palettes, so the background is exactly green in each mix.
    dest.fill(kGreen);
    return dest;
}

TEST(CanvasDraw, CopiesUnscaledClippedInEveryFormatMix) {
    // The source is 4 x 3 and the destination 6 x 5. The places -4, -3, 6 and 5 put the source
    // just outside one edge, where an error of one pixel would show. At INT_MAX, adding the
    // source's width would overflow an int.
    const std::vector<std::pair<int, int>> places = {
        {0, 0},
        {2, 1},
        {-1, -2},
        {4, 3},
        {-4, 0},
        {0, -3},
        {6, 0},
        {0, 5},
        {-1000000000, 0},
        {INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN},
    };
    for (const FormatMix& mix : kMixes) {
        const Bitmap source = MakeSource(mix.source, 4, 3, 7);
        for (auto [x, y] : places) {
            SCOPED_TRACE(std::string(mix.name) + " at " + std::to_string(x) + "," +
                         std::to_string(y));
            Bitmap dest = MakeDest(mix, source, 6, 5);
            const Bitmap expected = ReferenceCopy(dest, source, x, y, 4, 3);
            Canvas(dest).draw(x, y, source);
            EXPECT_EQ(Stored(dest), Stored(expected));
        }
    }
}

TEST(CanvasDraw, MovesIndicesBetweenEqualPalettesAndMapsColoursOtherwise) {
    Palette withRepeat = TestPalette();
    withRepeat[9] = kBlack;
    Bitmap source(3, 1);
    source.setPalette(withRepeat);
    source.indexRow(0)[0] = 9;
    source.indexRow(0)[1] = 1;
    source.indexRow(0)[2] = 2;

    Bitmap same(3, 1);
    same.setPalette(withRepeat);
    Canvas(same).draw(0, 0, source);
    // Entries 9 and 1 are both black here, so a copy that matched colours would give 1, 1, 2.
    EXPECT_EQ(Stored(same), (std::vector<std::uint32_t>{9, 1, 2}));

    Palette other{};
    other.fill(kWhite);
    other[5] = kBlack;
    other[7] = kRed;
    other[8] = kRed;
    Bitmap different(3, 1);
    different.setPalette(other);
    Canvas(different).draw(0, 0, source);
    // Both blacks meet in the only black entry, 5, and red takes 7, the lower of its two entries.
    EXPECT_EQ(Stored(different), (std::vector<std::uint32_t>{5, 5, 7}));
}

TEST(CanvasDraw, OntoItsOwnBitmapCopiesTheOriginalPixels) {
    Bitmap bitmap = MakeBitmap(4, 2, PixelFormat::Indexed8, kWhite);
    Canvas canvas(bitmap);
    auto paintFirstRow = [&canvas] {
        canvas.setPixel(0, 0, kBlack);
        canvas.setPixel(1, 0, kRed);
        canvas.setPixel(2, 0, kGreen);
        canvas.setPixel(3, 0, kBlue);
    };
    paintFirstRow();
    // Source and destination overlap. Copying from left to right in place would read pixels
    // already overwritten and spread the first black over the row; the result must come from the
    // row as it was: black stays at 0, and black, red and green move to 1, 2 and 3.
    canvas.draw(1, 0, bitmap);
    EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"##rg", "...."}));

    // The first copy changed the row, so it is painted again before the scaled one.
    paintFirstRow();
    // The width doubles from 4 to 8. Columns 1 and 2 take source column 0 and column 3 takes
    // source column 1, which by then has been overwritten if the copy works in place.
    canvas.stretchDraw({1, 0, 9, 2}, bitmap);
    EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"###r", "...."}));
}

TEST(CanvasStretchDraw, MatchesTheScalingFormulaClippedOnEverySide) {
    // The source is 5 x 4, so {0, 0, 10, 8} is an exact doubling, while {0, 0, 7, 6} repeats
    // columns unevenly. In the last case the bitmap covers a tiny part of the scaled picture, and
    // every pixel takes source pixel (2, 2).
    const std::vector<Rect> dests = {
        {0, 0, 5, 4},
        {-2, -1, 3, 3},
        {10, 9, 15, 13},  // 1X
        {0, 0, 10, 8},
        {-3, -5, 7, 3},
        {6, 5, 16, 13},  // 2X
        {-4, -2, 11, 10},
        {1, 1, 16, 13},
        {-7, -6, 8, 6},     // 3X
        {-13, -7, 37, 33},  // 10X
        {0, 0, 7, 6},
        {-2, -1, 17, 11},
        {-1, -1, 15, 12},
        {0, 0, 3, 2},  // not whole
        {13, 0, 20, 4},
        {-10, -10, 0, 0},
        {-10, 0, -5, 4},
        {0, 11, 5, 20},  // outside
        {-1000000000, -3, 1000000000, 8},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const FormatMix& mix : kMixes) {
        const Bitmap source = MakeSource(mix.source, 5, 4, 11);
        for (const Rect& r : dests) {
            SCOPED_TRACE(std::string(mix.name) + " into " + std::to_string(r.left) + "," +
                         std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                         std::to_string(r.bottom));
            Bitmap dest = MakeDest(mix, source, 13, 11);
            // The edges are widened before subtracting, because right minus left overflows an int
            // in the last case.
            const Bitmap expected =
                ReferenceCopy(dest, source, r.left, r.top, static_cast<long long>(r.right) - r.left,
                              static_cast<long long>(r.bottom) - r.top);
            Canvas(dest).stretchDraw(r, source);
            EXPECT_EQ(Stored(dest), Stored(expected));
        }
    }
}

// The view's case: a picture at 10X scrolled into a 705 x 662 view.
TEST(CanvasStretchDraw, ViewSizedZoomMatchesTheFormula) {
    for (const FormatMix& mix : kMixes) {
        SCOPED_TRACE(mix.name);
        const Bitmap source = MakeSource(mix.source, 97, 83, 3);
        Bitmap dest = MakeDest(mix, source, 705, 662);
        // The left edge cuts through an enlarged pixel: column 0 is 123 into the drawing, so
        // source column 12 shows only 7 of its 10 columns. A copy that started at a full source
        // pixel would be shifted from there on.
        const Rect r{-123, -57, 970 - 123, 830 - 57};
        const Bitmap expected = ReferenceCopy(dest, source, r.left, r.top, 970, 830);
        Canvas(dest).stretchDraw(r, source);
        // EXPECT_TRUE is used on the comparison, so a failure among these 466,710 values reports
        // only that they differ.
        EXPECT_TRUE(Stored(dest) == Stored(expected));
    }
}

// Clipped, the drawing is the whole drawing inside the clip and the old pixels outside it.
TEST(CanvasStretchDraw, AClipKeepsTheDrawingInsideAndThePixelsOutside) {
    const Rect dest{-123, -57, 970 - 123, 830 - 57};  // 97 x 83 at 10X, scrolled
    // The clips cover the full view, a single pixel, one reaching over the top left corner, one
    // over the bottom right, a narrow strip, an empty one and one to the right of the view. The
    // last two must leave the bitmap as it was.
    const std::vector<Rect> clips = {
        {0, 0, 705, 662},   {40, 30, 41, 31}, {-20, -20, 15, 9},  {700, 650, 900, 900},
        {300, 0, 310, 662}, {0, 0, 0, 0},     {800, 10, 900, 20},
    };
    for (const FormatMix& mix : kMixes) {
        const Bitmap source = MakeSource(mix.source, 97, 83, 3);
        const Bitmap before = MakeDest(mix, source, 705, 662);
        Bitmap whole = before;
        // The unclipped drawing serves as the reference, so this test relies on the ones above for
        // the scaling itself. It shows that a clip does not shift the picture: pixel (40, 30) must
        // still come from source pixel (16, 8).
        Canvas(whole).stretchDraw(dest, source);
        for (const Rect& clip : clips) {
            SCOPED_TRACE(std::string(mix.name) + " clip " + std::to_string(clip.left) + "," +
                         std::to_string(clip.top) + "," + std::to_string(clip.right) + "," +
                         std::to_string(clip.bottom));
            Bitmap clipped = before;
            Canvas(clipped).stretchDraw(dest, source, clip);
            Bitmap expected = before;
            // The clip is cut to the bitmap before the rows are read. For the clip starting at 800
            // the inner loop would run from 800 to 705, so nothing is copied and the old pixels
            // are expected.
            for (int y = std::max(clip.top, 0); y < std::min(clip.bottom, 662); ++y)
                for (int x = std::max(clip.left, 0); x < std::min(clip.right, 705); ++x)
                    if (expected.isIndexed())
                        expected.indexRow(y)[x] = whole.indexRow(y)[x];
                    else
                        expected.colorRow(y)[x] = whole.colorRow(y)[x];
            EXPECT_TRUE(Stored(clipped) == Stored(expected));
        }
    }
}

// Unlike fillRect and rectangle, stretchDraw does not put swapped corners in order: {4, 4, 0, 0}
// counts as empty and draws nothing.
TEST(CanvasStretchDraw, EmptySourceOrDestinationDrawsNothing) {
    const Bitmap source = MakeSource(PixelFormat::Indexed8, 3, 3, 5);
    const Bitmap background = MakeBitmap(4, 4, PixelFormat::Indexed8, kGreen);
    const std::vector<std::pair<Rect, Bitmap>> cases = {
        {{0, 0, 4, 4}, Bitmap()}, {{0, 0, 4, 4}, Bitmap(0, 3)}, {{1, 1, 1, 4}, source},
        {{0, 2, 4, 2}, source},   {{4, 4, 0, 0}, source},  // corners swapped
    };
    for (const auto& [rect, from] : cases) {
        Bitmap dest = background;
        Canvas(dest).stretchDraw(rect, from);
        EXPECT_EQ(dest, background);
    }
    // A bitmap without pixels is a valid target too: both calls must return without writing and
    // leave it empty.
    Bitmap empty;
    Canvas(empty).stretchDraw({0, 0, 3, 3}, source);
    Canvas(empty).draw(0, 0, source);
    EXPECT_TRUE(empty.isEmpty());
}

}  // namespace
