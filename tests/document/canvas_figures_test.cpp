/*
 * Checks how Canvas draws wide pens, ellipses, arcs and far-off figures by painting small bitmaps
 * and reading the pixels back. Expectations come in three forms: pictures spelled out as rows of
 * letters, properties such as symmetry and closedness, and a distance rule computed here without
 * the canvas. PixelsOf and BoundsOf reduce a bitmap to a pixel list and its extent for those
 * checks. An arc whose two rays are the same draws the whole outline, and other tests use such an
 * arc as their reference, so a fault there shows up in them as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/canvas_pictures.h"
#include "raster/canvas.h"

using namespace quarn;

namespace {

// The pixels of one colour, as (x, y) pairs in row order.
std::vector<std::pair<int, int>> PixelsOf(const Bitmap& bitmap, PackedColor color) {
    // The fixed scan order makes two lists equal exactly when the same pixels have the colour,
    // which the comparison of dots relies on.
    std::vector<std::pair<int, int>> pixels;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.colorAt(x, y) == color) pixels.push_back({x, y});
    return pixels;
}

struct Box {
    // The sides start inverted so that the first pixel sets all four. With no pixels they stay
    // inverted, and the comparisons with real coordinates then fail.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
};

Box BoundsOf(const std::vector<std::pair<int, int>>& pixels) {
    Box box;
    for (auto [x, y] : pixels) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// Each figure that draws a dot of the pen when its path is a single pixel.
const std::vector<std::pair<const char*, std::function<void(Canvas&, int, int)>>> kDotFigures = {
    {"rectangle",
     [](Canvas& c, int x, int y) {
         // Right and bottom are exclusive, so this box holds the single pixel (x, y).
         c.rectangle({x, y, x + 1, y + 1});
     }},
    {"line of no length",
     [](Canvas& c, int x, int y) {
         c.moveTo(x, y);
         c.lineTo(x, y);
     }},
    {"ellipse",
     [](Canvas& c, int x, int y) {
         c.ellipse({x, y, x + 1, y + 1});
     }},
    {"arc",
     [](Canvas& c, int x, int y) {
         // Both rays go to the same point, which asks for the whole outline and not for an empty
         // arc.
         c.arc({x, y, x + 1, y + 1}, x, y, x, y);
     }},
};

// A pen of width w makes a round dot w pixels across; an even width has no middle pixel and
// leans up and left.
TEST(CanvasWidePen, OnePixelPathIsARoundDotOfThePenWidth) {
    for (int width = 1; width <= 15; ++width) {
        // Holds the dot of the first figure drawn at this width, the rectangle's, as reference for
        // the others. It starts afresh with each width.
        std::vector<std::pair<int, int>> first;
        for (const auto& [name, draw] : kDotFigures) {
            SCOPED_TRACE(std::string(name) + " width " + std::to_string(width));
            // The widest pen, 15, covers 3 to 17 around pixel 10, so no dot is clipped by the 21 x
            // 21 bitmap.
            Bitmap bitmap = MakeBitmap(21, 21, PixelFormat::Indexed8, kWhite);
            Canvas canvas(bitmap);
            canvas.setBrushStyle(BrushStyle::Clear);
            canvas.setPenWidth(width);
            draw(canvas, 10, 10);
            const auto dot = PixelsOf(bitmap, kBlack);
            // A pen of width 1 does not draw the end point of a line, and here the end is the
            // entire path. From width 2 on the same call must draw a full dot.
            if (width == 1 && std::string(name) == "line of no length") {
                EXPECT_TRUE(dot.empty()) << "a one-pixel line leaves out its end";
                continue;
            }
            const Box box = BoundsOf(dot);
            // Width 5 gives 8 to 12, even on both sides of 10. Width 4 gives 8 to 11, with the
            // extra pixel up and left.
            const int low = 10 - width / 2;
            const int high = low + width - 1;
            EXPECT_EQ(box.left, low);
            EXPECT_EQ(box.top, low);
            EXPECT_EQ(box.right, high);
            EXPECT_EQ(box.bottom, high);
            // Symmetric about its middle on both axes and the diagonal, with no holes.
            for (auto [x, y] : dot) {
                // Mirrors within the dot's own extent and not about pixel 10, so even widths work
                // too: for width 4, column 8 pairs with 19 - 8 = 11.
                const int mx = low + high - x;
                const int my = low + high - y;
                EXPECT_EQ(bitmap.colorAt(mx, y), kBlack) << x << "," << y;
                EXPECT_EQ(bitmap.colorAt(x, my), kBlack) << x << "," << y;
                // Swapping x and y is a mirror on the diagonal because the dot sits at equal
                // coordinates, (10, 10).
                EXPECT_EQ(bitmap.colorAt(y, x), kBlack) << x << "," << y;
                // Each pixel right of column 10 needs a painted left neighbour, so the right half
                // has no gaps; the mirror check carries that over to the left half.
                if (x > 10) {
                    EXPECT_EQ(bitmap.colorAt(x - 1, y), kBlack) << x << "," << y;
                }
            }
            EXPECT_EQ(bitmap.colorAt(10, 10), kBlack);
            // Smaller dots are not tested for empty corners; at width 3 the pictures in the next
            // test show square ends.
            if (width >= 5) {
                EXPECT_NE(bitmap.colorAt(low, low), kBlack) << "round, not square";
            }
            if (first.empty())
                first = dot;
            else
                EXPECT_EQ(dot, first) << "every figure draws the same dot";
        }
    }
}

// Unlike a one-pixel line, a wide line covers its end point, and the pen reaches half its width
// past both ends. The first case runs from column 3 to 7 with width 5 and paints columns 1 to 9.
// In the rectangle case the path is columns 3 to 9 and rows 3 to 7; the frame spreads one pixel to
// each side of it, which leaves the brush just columns 5 to 7 of row 5.
TEST(CanvasWidePen, LinesAndRectanglesAreCentredWithRoundEnds) {
    struct Case {
        const char* name;
        int width;
        std::function<void(Canvas&)> draw;
        std::vector<std::string> expected;  // over white, black pen, red brush
    };
    const std::vector<Case> cases = {
        {"horizontal line covers its end",
         5,
         [](Canvas& c) {
             c.moveTo(3, 3);
             c.lineTo(7, 3);
         },
         {"...........", "..#######..", ".#########.", ".#########.", ".#########.", "..#######..",
          "..........."}},
        {"vertical line, end first",
         3,
         [](Canvas& c) {
             c.moveTo(2, 4);
             c.lineTo(2, 1);
         },
         {".###.", ".###.", ".###.", ".###.", ".###.", ".###.", ".....", "....."}},
        {"rectangle frame over the brush",
         3,
         [](Canvas& c) {
             c.rectangle({3, 3, 10, 8});
         },
         {".............", ".............", "..#########..", "..#########..", "..#########..",
          "..###rrr###..", "..#########..", "..#########..", "..#########..", "............."}},
    };
    for (PixelFormat format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(FormatName(format)) + ": " + c.name);
            Bitmap bitmap = BitmapFor(c.expected, format, kWhite);
            Canvas canvas(bitmap);
            canvas.setBrushColor(kRed);
            canvas.setPenWidth(c.width);
            c.draw(canvas);
            EXPECT_EQ(Picture(bitmap), c.expected);
        }
    }
}

// Distance from a point to a segment.
double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    // t is the place of the nearest point along the segment, 0 at a and 1 at b. A segment of no
    // length would divide by zero, so it uses its start point.
    double t = lengthSquared == 0 ? 0 : ((px - ax) * dx + (py - ay) * dy) / lengthSquared;
    // Clamping measures points beyond an end from that end, which gives the round ends. From (3,
    // 3) to (7, 3), the point (9, 4) has t = 1.5, cut to 1, and distance 2.24, inside a pen of
    // width 5; (9, 5) is at 2.83 and stays out.
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// Against the plain rule: a pixel is covered when its centre lies within half the width of the
// segment (shifted half a pixel up and left for even widths). Pixels right on the edge may go
// either way.
TEST(CanvasWidePen, SlantedLinesCoverThePixelsWithinHalfTheWidth) {
    // The generator's output is fixed by the C++ standard, and plain remainders are used in place
    // of library distributions, whose results may differ between implementations. Every run
    // therefore draws the same 200 lines.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const int width = 2 + static_cast<int>(random() % 14);
        // Coordinates run from -5 to 34 across and -5 to 24 down on a 30 x 20 bitmap, so lines may
        // start, end or lie wholly outside and the clipping is tested as well.
        const int x0 = static_cast<int>(random() % 40) - 5,
                  y0 = static_cast<int>(random() % 30) - 5;
        const int x1 = static_cast<int>(random() % 40) - 5,
                  y1 = static_cast<int>(random() % 30) - 5;
        SCOPED_TRACE(std::to_string(x0) + "," + std::to_string(y0) + " to " + std::to_string(x1) +
                     "," + std::to_string(y1) + " width " + std::to_string(width));
        Bitmap bitmap = MakeBitmap(30, 20, PixelFormat::Indexed8, kWhite);
        Canvas canvas(bitmap);
        canvas.setPenWidth(width);
        canvas.moveTo(x0, y0);
        canvas.lineTo(x1, y1);
        // A pen of width 4 covers offsets -2 to 1, whose middle is -0.5.
        const double shift = width % 2 == 0 ? -0.5 : 0;
        for (int y = 0; y < bitmap.height(); ++y)
            for (int x = 0; x < bitmap.width(); ++x) {
                const double distance =
                    DistanceToSegment(x, y, x0 + shift, y0 + shift, x1 + shift, y1 + shift);
                if (std::abs(distance - width / 2.0) < 1e-6) continue;
                // The comparison works both ways: a covered pixel left white fails, and so does a
                // painted pixel too far from the segment.
                EXPECT_EQ(bitmap.colorAt(x, y) == kBlack, distance < width / 2.0) << x << "," << y;
            }
    }
}

// The ellipse inscribed in boxes of many shapes: it fits the box and touches all four sides, is
// mirror-symmetric, and its one-pixel outline closes the brush's inside off from the rest.
TEST(CanvasEllipse, FitsTheBoxSymmetricAndClosed) {
    for (int w = 1; w <= 14; ++w) {
        for (int h = 1; h <= 14; ++h) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
            // Leaves a margin of two pixels around the figure, so paint outside the box would be
            // seen.
            Bitmap bitmap = MakeBitmap(w + 4, h + 4, PixelFormat::Indexed8, kWhite);
            Canvas canvas(bitmap);
            canvas.setBrushColor(kRed);
            canvas.ellipse({2, 2, 2 + w, 2 + h});
            const auto painted = [&](int x, int y) { return bitmap.colorAt(x, y) != kWhite; };
            const Box box = BoundsOf(PixelsOf(bitmap, kBlack));
            EXPECT_EQ(box.left, 2);
            EXPECT_EQ(box.top, 2);
            // The box's right side, 2 + w, is exclusive, so the last column is 1 + w.
            EXPECT_EQ(box.right, 1 + w);
            EXPECT_EQ(box.bottom, 1 + h);
            for (int y = 0; y < bitmap.height(); ++y)
                for (int x = 0; x < bitmap.width(); ++x) {
                    const PackedColor c = bitmap.colorAt(x, y);
                    // Columns 2 and 1 + w add up to 3 + w, so this mirrors the box onto itself,
                    // and the bitmap too: column 0 pairs with w + 3.
                    EXPECT_EQ(c, bitmap.colorAt(3 + w - x, y)) << x << "," << y;
                    EXPECT_EQ(c, bitmap.colorAt(x, 3 + h - y)) << x << "," << y;
                    if (w == h) {
                        EXPECT_EQ(c, bitmap.colorAt(y, x)) << x << "," << y;
                    }
                    if (c != kRed) continue;
                    // Only the four side neighbours count. Outline pixels may meet at corners, but
                    // a brush pixel with a white pixel beside it means the outline has a gap.
                    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                        EXPECT_TRUE(painted(x + dx, y + dy)) << "inside leaks at " << x << "," << y;
                }
            // Each row of the figure is one run.
            for (int y = 0; y < bitmap.height(); ++y) {
                std::string row;
                for (int x = 0; x < bitmap.width(); ++x) row += painted(x, y) ? '*' : ' ';
                const auto first = row.find('*');
                if (first == std::string::npos) continue;
                // The distance from first to last painted pixel equals their count only when
                // nothing between them is white.
                EXPECT_EQ(row.rfind('*') - first + 1,
                          static_cast<std::size_t>(std::count(row.begin(), row.end(), '*')))
                    << "row " << y;
            }
            if (w >= 5 && h >= 5) {
                EXPECT_EQ(bitmap.colorAt(2, 2), kWhite) << "corners stay out";
            }
        }
    }
}

TEST(CanvasEllipse, SmallCircleOutlineAndInside) {
    Bitmap bitmap = MakeBitmap(9, 9, PixelFormat::Indexed8, kWhite);
    Canvas canvas(bitmap);
    canvas.setBrushColor(kRed);
    // Covers columns and rows 1 to 7, a circle 7 pixels across with an outline one pixel thick.
    canvas.ellipse({1, 1, 8, 8});
    EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{
                                   ".........",
                                   "...###...",
                                   "..#rrr#..",
                                   ".#rrrrr#.",
                                   ".#rrrrr#.",
                                   ".#rrrrr#.",
                                   "..#rrr#..",
                                   "...###...",
                                   ".........",
                               }));
}

TEST(CanvasArc, SamePointTwiceDrawsTheWholeOutlineOnly) {
    for (PixelFormat format : kFormats) {
        for (int width : {1, 4, 5}) {
            SCOPED_TRACE(std::string(FormatName(format)) + " width " + std::to_string(width));
            Bitmap outline = MakeBitmap(24, 20, format, kGreen);
            Canvas outlineCanvas(outline);
            outlineCanvas.setPenWidth(width);
            outlineCanvas.setBrushStyle(BrushStyle::Clear);
            // The corners are given lower right first, as a drag up and to the left would do, and
            // must be put in order by the canvas.
            outlineCanvas.ellipse({18, 15, 3, 4});

            Bitmap arc = MakeBitmap(24, 20, format, kGreen);
            Canvas arcCanvas(arc);
            arcCanvas.setPenWidth(width);
            arcCanvas.setBrushColor(kRed);  // an arc never fills
            // As the ellipse tool calls it: the box from the press to the release, both rays
            // towards the press point.
            arcCanvas.arc({18, 15, 3, 4}, 18, 15, 18, 15);
            EXPECT_EQ(Picture(arc), Picture(outline));
            // Two untouched bitmaps would also compare equal, so something must have been drawn.
            EXPECT_FALSE(PixelsOf(arc, kBlack).empty());
        }
    }
}

// The directions are as seen on screen, where y grows downwards: from right to top the arc passes
// through the upper right. The ray points set directions from the centre and need not lie on the
// ellipse, as (20, 9) shows, beyond the box.
TEST(CanvasArc, RunsCounterClockwiseFromTheStartRayToTheEndRay) {
    // Box columns 2..16, rows 2..16: centre (9, 9).
    struct Case {
        const char* name;
        int startX, startY, endX, endY;
        std::function<bool(int, int)> allowed;  // where the arc's pixels may lie
    };
    const std::vector<Case> cases = {
        {"right to top: upper right quarter", 20, 9, 9, 0,
         [](int x, int y) { return x >= 9 && y <= 9; }},
        {"top to right: all but the upper right quarter", 9, 0, 20, 9,
         [](int x, int y) { return x <= 9 || y >= 9; }},
        {"left to right: lower half", 0, 9, 20, 9, [](int, int y) { return y >= 9; }},
    };
    Bitmap full = MakeBitmap(19, 19, PixelFormat::Indexed8, kWhite);
    Canvas fullCanvas(full);
    // The complete outline, against which each partial arc is checked in both directions: no pixel
    // off it, and none missing from the swept part.
    fullCanvas.arc({2, 2, 17, 17}, 0, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap bitmap = MakeBitmap(19, 19, PixelFormat::Indexed8, kWhite);
        Canvas canvas(bitmap);
        canvas.arc({2, 2, 17, 17}, c.startX, c.startY, c.endX, c.endY);
        const auto pixels = PixelsOf(bitmap, kBlack);
        int outsideTheAllowedPart = 0;
        for (auto [x, y] : pixels) {
            EXPECT_EQ(full.colorAt(x, y), kBlack) << "on the outline: " << x << "," << y;
            outsideTheAllowedPart += !c.allowed(x, y);
        }
        EXPECT_EQ(outsideTheAllowedPart, 0);
        // The part it sweeps is all there.
        int missing = 0;
        for (auto [x, y] : PixelsOf(full, kBlack))
            if (c.allowed(x, y) && (x != 9 && y != 9)) missing += bitmap.colorAt(x, y) != kBlack;
        EXPECT_EQ(missing, 0);
    }
}

TEST(CanvasEllipse, DottedOutlineIsPartOfTheSolidOne) {
    Bitmap solid = MakeBitmap(30, 20, PixelFormat::Indexed8, kWhite);
    // Drawn as an arc so that the reference holds the outline alone. The canvas is a temporary,
    // but the pixels are in the bitmap and remain.
    Canvas(solid).arc({1, 1, 29, 19}, 0, 0, 0, 0);
    Bitmap dotted = MakeBitmap(30, 20, PixelFormat::Indexed8, kWhite);
    Canvas canvas(dotted);
    canvas.setPenStyle(PenStyle::Dot);
    canvas.ellipse({1, 1, 29, 19});
    const auto dots = PixelsOf(dotted, kBlack);
    const auto line = PixelsOf(solid, kBlack);
    for (auto [x, y] : dots) EXPECT_EQ(solid.colorAt(x, y), kBlack) << x << "," << y;
    // An empty dotted outline would pass the loop above and a solid one would too, so the count is
    // held between a third and two thirds. For an outline of 60 pixels that means 21 to 39 dots.
    EXPECT_GT(dots.size(), line.size() / 3);
    EXPECT_LT(dots.size(), line.size() * 2 / 3);
}

// Figures reaching far beyond the bitmap draw only their visible part, at once.
TEST(CanvasFigures, FarCoordinatesAreClipped) {
    struct Case {
        const char* name;
        int width;
        std::function<void(Canvas&)> draw;
        std::vector<std::string> expected;  // over green, black pen, red brush
    };
    // The sides span more than an int can hold, INT_MAX - INT_MIN being 4294967295, so lengths and
    // centres need wider arithmetic, and stepping through whole paths pixel by pixel would take
    // far too long. The width 3 pen on row 2 shows as rows 1 to 3 in the line, rectangle and
    // ellipse edge cases alike; across six columns the giant ellipse's curve is too flat to see.
    const std::vector<Case> cases = {
        {"wide line across everything",
         3,
         [](Canvas& c) {
             c.moveTo(INT_MIN, 2);
             c.lineTo(INT_MAX, 2);
         },
         {"gggggg", "######", "######", "######", "gggggg"}},
        {"wide line far outside",
         15,
         [](Canvas& c) {
             // Half of this pen's width taken from INT_MIN does not fit an int either; wrapping
             // round would bring the line back from the far right.
             c.moveTo(INT_MIN, INT_MIN);
             c.lineTo(INT_MIN, INT_MAX);
         },
         {"gggggg", "gggggg", "gggggg", "gggggg", "gggggg"}},
        {"pen as wide as can be",
         INT_MAX,
         [](Canvas& c) {
             c.moveTo(3, 2);
             c.lineTo(3, 2);
         },
         {"######", "######", "######", "######", "######"}},
        {"wide rectangle with far sides",
         3,
         [](Canvas& c) {
             c.rectangle({INT_MIN, 2, INT_MAX, INT_MAX});
         },
         {"gggggg", "######", "######", "######", "rrrrrr"}},
        {"huge ellipse: the inside shows",
         1,
         [](Canvas& c) {
             // The outline lies wholly outside the bitmap, so nothing of the pen shows and the
             // brush fills every pixel.
             c.ellipse({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
         },
         {"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr"}},
        {"huge wide ellipse edge",
         3,
         [](Canvas& c) {
             c.ellipse({-2000000000, 2, 2000000000, INT_MAX});
         },
         {"gggggg", "######", "######", "######", "rrrrrr"}},
        {"huge arc",
         1,
         [](Canvas& c) {
             // The rows below the line stay green, unlike in the ellipse case above, because an
             // arc leaves its inside alone.
             c.arc({INT_MIN, 2, INT_MAX, INT_MAX}, 0, 0, 0, 0);
         },
         {"gggggg", "gggggg", "######", "gggggg", "gggggg"}},
        {"ellipse outside",
         9,
         [](Canvas& c) {
             c.ellipse({INT_MIN, INT_MIN, -100, -100});
         },
         {"gggggg", "gggggg", "gggggg", "gggggg", "gggggg"}},
    };
    for (PixelFormat format : kFormats) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(FormatName(format)) + ": " + c.name);
            Bitmap bitmap = BitmapFor(c.expected, format, kGreen);
            Canvas canvas(bitmap);
            canvas.setBrushColor(kRed);
            canvas.setPenWidth(c.width);
            c.draw(canvas);
            EXPECT_EQ(Picture(bitmap), c.expected);
        }
    }
}

}  // namespace
