#pragma once

#include <optional>
#include <vector>

#include "raster/canvas.h"

namespace quarn {

// A grid of equal cells laid over a picture: a sheet's animation frames, a font's glyphs, a
// map's tiles. The first cell's top-left corner is at (offsetX, offsetY); cells follow each other
// left to right and top to bottom with `gap` pixels between neighbours. Only cells that lie wholly
// inside the picture count: a cell cut by the right or bottom edge is not a frame, so it is never
// numbered, selected or sliced. The editor's tile grid and the command line's slice both go
// through here, so the read-out's cell numbers are the slice's file names.
struct TileGrid {
    int cellWidth = 16;
    int cellHeight = 16;
    int offsetX = 0;
    int offsetY = 0;
    int gap = 0;

    friend bool operator==(const TileGrid&, const TileGrid&) = default;
};

// A cell's place in the grid, from 0 at the top left.
struct TileCell {
    int column = 0;
    int row = 0;

    friend bool operator==(const TileCell&, const TileCell&) = default;
};

// Cells of at least one pixel, offsets and gap not negative, and none of them past the largest
// picture side (so every sum below stays far inside an int).
bool TileGridUsable(const TileGrid& grid);

// How many whole cells fit across a picture of `width` and down one of `height` (0 for a grid
// that is not usable).
int TileColumns(const TileGrid& grid, int width);
int TileRows(const TileGrid& grid, int height);

// The pixels of a cell (whether or not it fits the picture).
Rect TileCellRect(const TileGrid& grid, TileCell cell);

// The whole cell of a width x height picture that holds pixel (x, y); none in a gap, above or left
// of the offset, in a cell cut by the picture's edge, or outside the picture.
std::optional<TileCell> TileCellAt(const TileGrid& grid, int x, int y, int width, int height);

// The cell's number counted row by row from 0, in a picture `width` wide.
int TileNumber(const TileGrid& grid, TileCell cell, int width);

// The smallest rectangle made of whole cells that covers every whole cell `area` meets; `area`
// unchanged when it meets none (it lies in a gap, or outside the cells).
Rect SnapToTiles(const TileGrid& grid, const Rect& area, int width, int height);

// Cell sizes a width x height picture might be a sheet of: each of 8, 16, 32 and 64 that divides
// both sides, smallest first. A guess to offer, never to apply unasked.
std::vector<int> TileSizeGuesses(int width, int height);

}  // namespace quarn
