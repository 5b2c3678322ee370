#pragma once

#include <array>
#include <cstdint>

#include "operations/tile_grid.h"
#include "raster/canvas.h"

namespace quarn {

class ScreenView;

// Where a tile grid lies on the screen picture: the grid in picture pixels, each picture pixel a
// zoom x zoom block, the picture's top-left corner at view point (-offsetX, -offsetY).
struct TileGridOnView {
    TileGrid grid;
    int zoom = 1;
    int offsetX = 0;
    int offsetY = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};

// The fewest screen pixels a cell spans, across and down, for its grid to be drawn: closer lines
// would hide the picture they are meant to divide.
inline constexpr int kTileGridMinCellPixels = 8;

// Whether grid is drawn at zoom: a usable grid whose cells are at least kTileGridMinCellPixels
// screen pixels wide and high.
bool TileGridDrawnAt(const TileGrid& grid, int zoom);

// The one-pixel frames (view pixels, right and bottom exclusive) that the screen picture shows as
// outlines now: the selection's (while it is drawn) and the floating region's. The tile grid passes
// under them.
struct OutlineFrames {
    std::array<Rect, 2> frames{};
    int count = 0;
};
OutlineFrames OutlinesOn(const ScreenView& screen);

// Draws the grid's lines in colour (a strip pixel, see view_strips.h) into `rows` rows of a strip
// `stripWidth` pixels wide whose first row is view row `top`, in view columns clipLeft to
// clipRight - 1 alone: a paint draws only what it exposes. Only whole cells of the picture get
// lines, never the gaps between them: each cell's first column and row, and its last column and row
// where no cell follows right against it (a gap, or the last cell of its row or column), so
// neighbours without a gap share one line. Pixels on a frame of keep are left as they are. Nothing
// is drawn where TileGridDrawnAt is false.
void DrawTileGridLines(std::uint32_t* strip, int stripWidth, int top, int rows, int clipLeft,
                       int clipRight, const TileGridOnView& on, const OutlineFrames& keep,
                       std::uint32_t colour);

}  // namespace quarn
