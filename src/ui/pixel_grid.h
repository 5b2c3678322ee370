#pragma once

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
};

// The smallest factor at which the grid is drawn: below it the lines would hide the picture.
inline constexpr int kPixelGridMinZoom = 6;

// Draws one-pixel lines between the picture's pixels onto the screen's picture: the first view
// column of every pixel block but the leftmost, the first view row of every block but the top
// one, within the picture's extent only. A line pixel is its colour with the top bit of each
// channel flipped, so the line stands out on every colour. Nothing is drawn below
// kPixelGridMinZoom.
void DrawPixelGrid(QImage& screen, const PixelGrid& grid);

}  // namespace quarn
