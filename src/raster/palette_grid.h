#pragma once

#include <array>

#include "core/bitmap.h"
#include "core/palette_entry.h"

namespace quarn {

// The 16 x 16 picture of a palette that the palette panel and the New Image preview show: entry k
// in row k / 16 and column k % 16, its cell the 7 x 7 square from (8c + 1, 8r + 1) to
// (8c + 7, 8r + 7). The one-pixel lines at x or y = 0, 8, ..., 120 are never painted and keep the
// grid's white background; there is no line after the last column or row. Both widgets draw the
// 128 x 128 grid with its top-left at their point (0, 2).

constexpr int kPaletteGridCells = 16;  // cells a row and rows
constexpr int kPaletteCellPitch = 8;   // a 7-pixel cell and the line before it
constexpr int kPaletteGridSize = kPaletteGridCells * kPaletteCellPitch;  // 128
constexpr int kPaletteGridTop = 2;  // widget row of the grid's first row

// Makes grid a 128 x 128 true-colour picture (white when new) and paints the 256 cells.
void DrawPaletteGrid(Bitmap& grid, const std::array<PaletteEntry, 256>& entries);

// The colour shown at widget point (x, y) of a widget that draws grid at (0, kPaletteGridTop), or
// background where the grid does not cover the point.
PackedColor PaletteGridColorAt(const Bitmap& grid, int x, int y, PackedColor background);

// True on the separator lines of the grid as the widgets show it: x % 8 == 0 or y % 8 == 2.
constexpr bool IsPaletteGridSeparator(int x, int y) {
    return x % kPaletteCellPitch == 0 || y % kPaletteCellPitch == kPaletteGridTop;
}

// The entry whose cell holds widget point (x, y) of a widget that draws the grid at
// (0, kPaletteGridTop); -1 on a separator line or outside the grid. Found from the place, not the
// colour, so of two equal colours each cell still names its own entry.
constexpr int PaletteCellAt(int x, int y) {
    const int gy = y - kPaletteGridTop;
    if (x < 0 || gy < 0 || x >= kPaletteGridSize || gy >= kPaletteGridSize) return -1;
    if (IsPaletteGridSeparator(x, y)) return -1;
    return (gy / kPaletteCellPitch) * kPaletteGridCells + x / kPaletteCellPitch;
}

// The widget point of the separator corner above and left of entry index's cell: the cell's
// pixels run from one past it to seven past it in both directions.
constexpr int PaletteCellLeft(int index) {
    return (index % kPaletteGridCells) * kPaletteCellPitch;
}
constexpr int PaletteCellTop(int index) {
    return (index / kPaletteGridCells) * kPaletteCellPitch + kPaletteGridTop;
}

}  // namespace quarn
