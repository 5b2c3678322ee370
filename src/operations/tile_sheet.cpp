/*
 * Cuts single cells out of an indexed sheet, and lays equally sized pictures out as a new one.
 * Both directions take a cell's place from TileCellRect, so they agree on where it lies. Building
 * checks every input and the final size first, then allocates, fills the background and copies the
 * pictures over it.
 */
#include "operations/tile_sheet.h"

#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"
#include "operations/region_ops.h"

namespace quarn {

Bitmap CutCell(const Bitmap& sheet, const TileGrid& grid, TileCell cell) {
    return CropBitmap(sheet, TileCellRect(grid, cell));
}

bool AllOneIndex(const Bitmap& picture) {
    // Without this return, reading the first pixel below would have no pixel to read.
    if (picture.isEmpty()) return true;
    const std::uint8_t first = picture.indexRow(0)[0];
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.indexRow(y);
        if (std::any_of(row, row + picture.width(), [first](std::uint8_t i) { return i != first; }))
            return false;
    }
    return true;
}

CutCells CellsCutByEdge(const TileGrid& grid, int width, int height) {
    CutCells cut;
    if (!TileGridUsable(grid)) return cut;
    const int columns = TileColumns(grid, width);
    const int rows = TileRows(grid, height);
    // The first cell past the whole ones, along each side: cut when it begins inside the picture.
    const Rect next = TileCellRect(grid, TileCell{columns, rows});
    // A leftover strip no wider than the gap holds no cut cell: with cell 16 and gap 1, width 34
    // has two whole cells and the next would begin at 34, while width 35 cuts column 2.
    if (next.left < width) cut.column = columns;
    if (next.top < height) cut.row = rows;
    return cut;
}

Bitmap BuildSheet(std::span<const Bitmap> pictures, int columns, int gap, std::uint8_t background) {
    if (pictures.empty()) throw EditorError("no pictures to build a sheet of");
    if (columns < 1 || gap < 0)
        throw EditorError("a sheet needs at least one column and no negative gap");
    const Bitmap& first = pictures.front();
    const int width = first.width();
    const int height = first.height();
    for (const Bitmap& picture : pictures) {
        if (!picture.isIndexed()) throw EditorError("the picture is not palette-indexed");
        if (picture.width() != width || picture.height() != height)
            throw EditorError(Substitute("a picture of %1x%2 in a sheet of %3x%4 cells",
                                         {picture.width(), picture.height(), width, height}));
    }
    const std::int64_t count = static_cast<std::int64_t>(pictures.size());
    // The cap keeps the products below small, and that many cells of at least one pixel already
    // pass the largest side. Fewer pictures than columns still give a sheet of full width.
    const std::int64_t across = std::min<std::int64_t>(columns, kMaxPictureSide + 1);
    // Rounds up: 7 pictures in 3 columns need (7 + 2) / 3 = 3 rows.
    const std::int64_t down = (count + columns - 1) / columns;
    // Sides worked out in 64 bits and checked before anything is allocated.
    const std::int64_t sheetWidth = across * width + (across - 1) * gap;
    const std::int64_t sheetHeight = down * height + (down - 1) * gap;
    CheckPictureSize(sheetWidth, sheetHeight);

    Bitmap sheet(static_cast<int>(sheetWidth), static_cast<int>(sheetHeight),
                 PixelFormat::Indexed8);
    // The other pictures' palettes are not consulted; their indices will show this palette's
    // colours.
    sheet.setPalette(first.palette());
    sheet.setPaletteExtent(first.paletteExtent());
    for (int y = 0; y < sheet.height(); ++y)
        std::memset(sheet.indexRow(y), background, static_cast<std::size_t>(sheet.width()));
    const TileGrid grid{width, height, 0, 0, gap};
    for (std::int64_t i = 0; i < count; ++i) {
        const Rect place = TileCellRect(
            grid, TileCell{static_cast<int>(i % columns), static_cast<int>(i / columns)});
        // No index is left out, so pixels equal to the background are copied too. With 3 columns,
        // 16-pixel square cells and gap 1, picture 4 goes to column 1, row 1, at (17, 17).
        BlitIndices(pictures[static_cast<std::size_t>(i)], sheet, place.left, place.top);
    }
    return sheet;
}

}  // namespace quarn
