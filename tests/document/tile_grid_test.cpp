// The tile grid's geometry: which cell a pixel lies in, how a rectangle snaps to whole cells, and
// which cells count at all, with offsets and gaps. The cases are drawn from sheets as they come:
// 16 x 16 frames edge to edge, frames framed by a one-pixel border with a gap between them, and
// a sheet whose last column or row is cut by the picture's edge.

#include "operations/tile_grid.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace quarn;

namespace {

std::string Describe(const std::optional<TileCell>& cell) {
    return cell ? std::to_string(cell->column) + "," + std::to_string(cell->row) : "none";
}

TEST(TileGridTest, CellUnderAPixelWithOffsetAndGap) {
    // 16 x 8 cells starting at (2, 1), 3 pixels apart, on a 100 x 40 picture: columns start at
    // 2, 21, 40, 59, 78 (78 + 16 = 94 fits, the next at 97 does not); rows at 1, 12, 23 (23 + 8 =
    // 31 fits, 34 + 8 = 42 does not).
    const TileGrid grid{16, 8, 2, 1, 3};
    struct Case {
        int x, y;
        const char* cell;
        int number;
    };
    const Case cases[] = {
        {2, 1, "0,0", 0},     {17, 8, "0,0", 0},    {18, 1, "none", -1},  {20, 1, "none", -1},
        {21, 1, "1,0", 1},    {0, 0, "none", -1},   {1, 5, "none", -1},   {2, 9, "none", -1},
        {2, 12, "0,1", 5},    {93, 30, "4,2", 14},  {94, 30, "none", -1}, {97, 5, "none", -1},
        {50, 34, "none", -1}, {99, 39, "none", -1}, {-1, 3, "none", -1},  {100, 3, "none", -1},
        {40, 23, "2,2", 12},
    };
    EXPECT_EQ(TileColumns(grid, 100), 5);
    EXPECT_EQ(TileRows(grid, 40), 3);
    for (const Case& c : cases) {
        const std::optional<TileCell> cell = TileCellAt(grid, c.x, c.y, 100, 40);
        EXPECT_EQ(Describe(cell), c.cell) << "at " << c.x << "," << c.y;
        if (cell) {
            EXPECT_EQ(TileNumber(grid, *cell, 100), c.number) << "at " << c.x << "," << c.y;
        }
    }
}

TEST(TileGridTest, RectangleSnapsToTheWholeCellsItMeets) {
    const TileGrid edgeToEdge{16, 16, 0, 0, 0};
    const TileGrid framed{16, 16, 1, 1, 2};  // cells at 1, 19, 37, 55 on a 72 x 72 picture
    struct Case {
        const TileGrid* grid;
        Rect drawn;
        Rect snapped;
    };
    const Case cases[] = {
        // One pixel inside a cell is the whole cell; a drag across two cells gives both.
        {&edgeToEdge, {20, 5, 21, 6}, {16, 0, 32, 16}},
        {&edgeToEdge, {10, 10, 40, 20}, {0, 0, 48, 32}},
        // A right edge exactly on a cell boundary does not reach into the next cell.
        {&edgeToEdge, {0, 0, 16, 16}, {0, 0, 16, 16}},
        // With a gap: touching only the gap after a cell leaves that cell's neighbour out.
        {&framed, {5, 5, 18, 10}, {1, 1, 17, 17}},
        {&framed, {17, 5, 20, 10}, {19, 1, 35, 17}},
        {&framed, {0, 0, 72, 72}, {1, 1, 71, 71}},
        // In a gap only, or before the offset only: left as drawn.
        {&framed, {17, 17, 19, 19}, {17, 17, 19, 19}},
        {&framed, {0, 0, 1, 1}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const Rect got = SnapToTiles(*c.grid, c.drawn, 72, 72);
        EXPECT_EQ(got, c.snapped) << c.drawn.left << "," << c.drawn.top << " " << c.drawn.right
                                  << "," << c.drawn.bottom << " gave " << got.left << "," << got.top
                                  << " " << got.right << "," << got.bottom;
    }
    // A cell cut by the picture's edge is not a cell: a drag reaching into it stops at the last
    // whole one. (70 wide: cells at 0, 16, 32, 48; 64..70 is cut.)
    EXPECT_EQ(SnapToTiles(edgeToEdge, Rect{50, 0, 70, 5}, 70, 16), (Rect{48, 0, 64, 16}));
    EXPECT_EQ(SnapToTiles(edgeToEdge, Rect{65, 0, 70, 5}, 70, 16), (Rect{65, 0, 70, 5}));
}

TEST(TileGridTest, UnusableGridsCountNoCells) {
    for (const TileGrid grid :
         {TileGrid{0, 16, 0, 0, 0}, TileGrid{16, -1, 0, 0, 0}, TileGrid{16, 16, -1, 0, 0},
          TileGrid{16, 16, 0, 0, -2}, TileGrid{16, 16, 0, 0, 1 << 30}}) {
        EXPECT_FALSE(TileGridUsable(grid));
        EXPECT_EQ(TileColumns(grid, 256), 0);
        EXPECT_EQ(TileCellAt(grid, 3, 3, 256, 256), std::nullopt);
        EXPECT_EQ(SnapToTiles(grid, Rect{1, 1, 9, 9}, 256, 256), (Rect{1, 1, 9, 9}));
    }
    // A picture smaller than one cell, and the largest picture with one-pixel cells.
    EXPECT_EQ(TileColumns(TileGrid{16, 16, 0, 0, 0}, 15), 0);
    EXPECT_EQ(TileColumns(TileGrid{1, 1, 0, 0, 0}, 16384), 16384);
    EXPECT_EQ(TileColumns(TileGrid{1, 1, 0, 0, 16384}, 16384), 1);
}

TEST(TileGridTest, SizeGuessesAreTheSizesDividingBothSides) {
    EXPECT_EQ(TileSizeGuesses(128, 64), (std::vector<int>{8, 16, 32, 64}));
    EXPECT_EQ(TileSizeGuesses(96, 48), (std::vector<int>{8, 16}));
    EXPECT_EQ(TileSizeGuesses(320, 200), (std::vector<int>{8}));
    EXPECT_TRUE(TileSizeGuesses(100, 30).empty());
    EXPECT_TRUE(TileSizeGuesses(0, 0).empty());
}

}  // namespace
