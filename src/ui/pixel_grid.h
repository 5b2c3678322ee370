#pragma once

#include <cstdint>

class QImage;

namespace quarn {

// Where the magnified picture lies on the view: each picture pixel is a zoom x zoom block, the
// picture's top-left corner at view point (-offsetX, -offsetY).
struct PixelGrid {
    int zoom = 0;
    int offsetX = 0;
    int offsetY = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
    // The lines' one colour, 0xFFRRGGBB (see PixelGridLineColor).
    std::uint32_t lineColor = 0xFF000000u;
};

class Bitmap;

// The two colours the grid's lines take: a light grey over mostly dark pixels, a dark grey over
// mostly light ones. Neither is black or white, the colours of the selection's and the floating
// region's outlines.
inline constexpr std::uint32_t kGridLineOverDark = 0xFFB4B4B4u;
inline constexpr std::uint32_t kGridLineOverLight = 0xFF4C4C4Cu;

// The grid's one colour for the picture's pixels in columns [left, right) and rows [top, bottom)
// (what the view shows of it): kGridLineOverLight when at least half of them are light
// (lightness 128 and up on 0..255), else kGridLineOverDark. Lines of a single colour read as a
// grid; the grey that differs from the larger part of the pixels stands out against it.
std::uint32_t PixelGridLineColor(const Bitmap& picture, int left, int top, int right, int bottom);

// The smallest factor at which the grid is drawn: below it the lines would hide the picture.
inline constexpr int kPixelGridMinZoom = 6;

// Draws one-pixel lines between the picture's pixels onto the screen's picture: the first view
// column of every pixel block but the leftmost, the first view row of every block but the top
// one, within the picture's extent only, all in the grid's lineColor. Nothing is drawn below
// kPixelGridMinZoom.
//
// shown, when given, is the 8-bit (or true-colour) view picture the screen was rendered from, its
// row shownTop being the screen's row 0: a line pixel is then left as it is where it differs from
// the middle of its block, because a selection's or a floating region's outline or a tool's
// figure is drawn there, not the picture.
void DrawPixelGrid(QImage& screen, const PixelGrid& grid, const Bitmap* shown = nullptr,
                   int shownTop = 0);

}  // namespace quarn
