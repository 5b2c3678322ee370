/*
 * Converts between picture pixels and the cells of a spaced grid with integer arithmetic, one axis
 * at a time. The pixel lookup and the area snapping both rely on the column and row counts to drop
 * cells cut by the right or bottom edge. An unusable grid counts as zero columns and rows, which
 * also keeps the snapping from dividing by a zero pitch. Nothing is stored between calls.
 */
#include "operations/tile_grid.h"

#include <algorithm>

#include "core/picture_limits.h"

namespace quarn {

namespace {

// Whole cells of `cell` pixels with `gap` between them that fit in `length` after `offset`.
int WholeCells(int length, int offset, int cell, int gap) {
    const int room = length - offset;
    // Tested apart because division truncates toward zero: a room slightly short of one cell would
    // otherwise count as 1. Length 50, offset 2, cell 16 and gap 1 leave a room of 48, giving 32 /
    // 17 + 1 = 2.
    if (room < cell) return 0;
    return (room - cell) / (cell + gap) + 1;
}

// The cell along one axis that holds coordinate `at`, or -1 in a gap or before the offset.
int CellAlong(int at, int offset, int cell, int gap) {
    if (at < offset) return -1;
    const int pitch = cell + gap;
    const int index = (at - offset) / pitch;
    return (at - offset) % pitch < cell ? index : -1;
}

}  // namespace

bool TileGridUsable(const TileGrid& grid) {
    const auto within = [](int value, int least) {
        return value >= least && value <= kMaxPictureSide;
    };
    return within(grid.cellWidth, 1) && within(grid.cellHeight, 1) && within(grid.offsetX, 0) &&
           within(grid.offsetY, 0) && within(grid.gap, 0);
}

int TileColumns(const TileGrid& grid, int width) {
    if (!TileGridUsable(grid)) return 0;
    return WholeCells(width, grid.offsetX, grid.cellWidth, grid.gap);
}

int TileRows(const TileGrid& grid, int height) {
    if (!TileGridUsable(grid)) return 0;
    return WholeCells(height, grid.offsetY, grid.cellHeight, grid.gap);
}

Rect TileCellRect(const TileGrid& grid, TileCell cell) {
    const int left = grid.offsetX + cell.column * (grid.cellWidth + grid.gap);
    const int top = grid.offsetY + cell.row * (grid.cellHeight + grid.gap);
    return Rect{left, top, left + grid.cellWidth, top + grid.cellHeight};
}

std::optional<TileCell> TileCellAt(const TileGrid& grid, int x, int y, int width, int height) {
    if (!TileGridUsable(grid) || x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    const int column = CellAlong(x, grid.offsetX, grid.cellWidth, grid.gap);
    const int row = CellAlong(y, grid.offsetY, grid.cellHeight, grid.gap);
    // CellAlong does not know the picture's size, so the counts reject a cut cell: at width 40
    // with 16-pixel cells and no gap, x = 35 gives column 2, but only 0 and 1 are whole.
    if (column < 0 || row < 0 || column >= TileColumns(grid, width) ||
        row >= TileRows(grid, height))
        return std::nullopt;
    return TileCell{column, row};
}

int TileNumber(const TileGrid& grid, TileCell cell, int width) {
    return cell.row * TileColumns(grid, width) + cell.column;
}

Rect SnapToTiles(const TileGrid& grid, const Rect& area, int width, int height) {
    const int columns = TileColumns(grid, width);
    const int rows = TileRows(grid, height);
    if (area.isEmpty() || columns == 0 || rows == 0) return area;
    // The first cell whose right edge lies past area.left, and the last whose left edge lies before
    // area.right: the cells the area meets along one axis.
    const auto metAlong = [](int from, int to, int offset, int cell, int gap, int count) {
        const int pitch = cell + gap;
        const int first = from - offset < cell ? 0 : (from - offset - cell) / pitch + 1;
        // Only last is capped by the count, so an area past the whole cells ends with first above
        // last. So does one inside a gap: with cell 16 and gap 1, 16 to 17 gives first 1, last 0.
        const int last = to - offset <= 0 ? -1 : std::min((to - offset - 1) / pitch, count - 1);
        return std::pair{first, last};
    };
    const auto [firstColumn, lastColumn] =
        metAlong(area.left, area.right, grid.offsetX, grid.cellWidth, grid.gap, columns);
    const auto [firstRow, lastRow] =
        metAlong(area.top, area.bottom, grid.offsetY, grid.cellHeight, grid.gap, rows);
    if (firstColumn > lastColumn || firstRow > lastRow) return area;
    const Rect first = TileCellRect(grid, TileCell{firstColumn, firstRow});
    const Rect last = TileCellRect(grid, TileCell{lastColumn, lastRow});
    return Rect{first.left, first.top, last.right, last.bottom};
}

std::vector<int> TileSizeGuesses(int width, int height) {
    std::vector<int> sizes;
    // The size comparison keeps out a side of 0, which every size divides. A 48 x 32 picture gives
    // 8 and 16.
    for (const int size : {8, 16, 32, 64})
        if (width >= size && height >= size && width % size == 0 && height % size == 0)
            sizes.push_back(size);
    return sizes;
}

}  // namespace quarn
