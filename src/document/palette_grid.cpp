/*
 * Paints 256 palette entries as 16 rows of 16 cells and looks up the colour under a point.
 */
#include "document/palette_grid.h"

#include "document/canvas.h"

void DrawPaletteGrid(Bitmap& grid, const std::array<PaletteEntry, 256>& entries) {
    // A grid already of the right size is not refilled; its separator lines stay from before.
    if (grid.width() != kPaletteGridSize || grid.height() != kPaletteGridSize) {
        grid = Bitmap(kPaletteGridSize, kPaletteGridSize, PixelFormat::TrueColor);
        grid.fill(kWhite);
    }
    Canvas canvas(grid);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            // Entry 17 (r = 1, c = 1) starts at (9, 9), leaving column 8 and row 8 as separators.
            canvas.setBrushColor(entries[16 * r + c].Color);
            canvas.fillRect({8 * c + 1, 8 * r + 1, 8 * c + 8, 8 * r + 8});
        }
}

PackedColor PaletteGridColorAt(const Bitmap& grid, int x, int y, PackedColor background) {
    const int gy = y - kPaletteGridTop;
    return grid.contains(x, gy) ? grid.colorAt(x, gy) : background;
}
