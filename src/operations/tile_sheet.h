#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "operations/tile_grid.h"

namespace quarn {

// A sheet of equal cells cut into its pictures and built again from them: the command line's
// slice and join, and whatever the window later does with a sheet. Indices move as they are, so a
// sheet cut and built back under the same grid is the same picture, index for index.

// The pixels of one cell of `sheet` under `grid`, with the sheet's palette and its whole palette
// extent (entry count, transparent index, alpha table, 6-bit flag). The cell must lie wholly
// inside the sheet.
Bitmap CutCell(const Bitmap& sheet, const TileGrid& grid, TileCell cell);

// Whether every pixel of an indexed picture is the same index (an empty cell of a sheet).
bool AllOneIndex(const Bitmap& picture);

// The column and the row of cells that begin inside a width x height picture but are cut by its
// right or bottom edge; at most one of each can be, since the next one begins past the edge.
struct CutCells {
    std::optional<int> column;
    std::optional<int> row;
};
CutCells CellsCutByEdge(const TileGrid& grid, int width, int height);

// A sheet of `columns` cells a row with `gap` pixels between neighbours, the pictures placed in
// order left to right and top to bottom; the last row may be short. Pixels no picture covers (the
// gaps, the rest of a short row) are `background`. The sheet takes the first picture's palette and
// palette extent. Every picture must be Indexed8 and of the first one's size; throws EditorError
// when they are not, when there are none, when columns < 1 or gap < 0, or when the sheet would
// pass the picture limits.
Bitmap BuildSheet(std::span<const Bitmap> pictures, int columns, int gap, std::uint8_t background);

}  // namespace quarn
