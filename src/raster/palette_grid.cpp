/*
 * Paints palette entries as cells of a bitmap and reads back the colour under a widget point.
 */
#include "raster/palette_grid.h"

#include "raster/canvas.h"

namespace quarn {

void DrawPaletteGrid(Bitmap& grid, const std::array<PaletteEntry, 256>& entries) {
    // A grid already this size keeps its format and line pixels; only its cells are repainted.
    if (grid.width() != kPaletteGridSize || grid.height() != kPaletteGridSize) {
        grid = Bitmap(kPaletteGridSize, kPaletteGridSize, PixelFormat::TrueColor);
        grid.fill(kWhite);
    }
    Canvas canvas(grid);
    constexpr int n = kPaletteGridCells;
    constexpr int pitch = kPaletteCellPitch;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            canvas.setBrushColor(entries[static_cast<std::size_t>(n * r + c)].Color);
            // Right and bottom are exclusive: c = 1 fills columns 9 to 15, sparing 8 and 16.
            canvas.fillRect({pitch * c + 1, pitch * r + 1, pitch * (c + 1), pitch * (r + 1)});
        }
}

PackedColor PaletteGridColorAt(const Bitmap& grid, int x, int y, PackedColor background) {
    // Widget rows 0 and 1 turn negative here, so they yield background.
    const int gy = y - kPaletteGridTop;
    return grid.contains(x, gy) ? grid.colorAt(x, gy) : background;
}

}  // namespace quarn
