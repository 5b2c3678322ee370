#include "ui/tile_grid_lines.h"

#include <algorithm>
#include <cstdint>

#include "document/image_document.h"
#include "screen/screen_view.h"

namespace quarn {

namespace {

// The cells along one axis in view pixels: cell k spans [start + k * pitch, start + k * pitch +
// span). Worked out in 64 bits: a picture coordinate times the zoom passes no int, but the
// difference with a scroll offset is kept exact too.
struct Axis {
    std::int64_t start = 0;
    std::int64_t pitch = 1;
    std::int64_t span = 1;
    int count = 0;
    bool closeEach = false;  // a gap follows every cell: each gets its own closing line

    Axis(int offset, int cell, int gap, int cells, int zoom, int viewOffset)
        : start(std::int64_t{offset} * zoom - viewOffset),
          pitch(std::int64_t{cell + gap} * zoom),
          span(std::int64_t{cell} * zoom),
          count(cells),
          closeEach(gap > 0) {}

    std::int64_t CellStart(int k) const { return start + k * pitch; }
    bool Closes(int k) const { return closeEach || k == count - 1; }
    // The cell holding view coordinate p, or -1 in a gap or off the cells.
    int CellAt(std::int64_t p) const {
        if (p < start) return -1;
        const std::int64_t k = (p - start) / pitch;
        if (k >= count || (p - start) % pitch >= span) return -1;
        return static_cast<int>(k);
    }
    bool IsLine(std::int64_t p, int k) const {
        const std::int64_t within = p - CellStart(k);
        return within == 0 || (within == span - 1 && Closes(k));
    }
    // The first cell that may reach view coordinate p.
    int FirstCellFrom(std::int64_t p) const {
        if (p <= start) return 0;
        return static_cast<int>(std::min<std::int64_t>((p - start) / pitch, count));
    }
};

bool OnFrame(const OutlineFrames& keep, std::int64_t x, std::int64_t y) {
    for (int i = 0; i < keep.count; ++i) {
        const Rect& f = keep.frames[static_cast<std::size_t>(i)];
        if (x < f.left || x >= f.right || y < f.top || y >= f.bottom) continue;
        if (x == f.left || x == f.right - 1 || y == f.top || y == f.bottom - 1) return true;
    }
    return false;
}

// A rectangle with its corners in any order, as the canvas draws it.
Rect Ordered(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

}  // namespace

bool TileGridDrawnAt(const TileGrid& grid, int zoom) {
    return zoom > 0 && TileGridUsable(grid) &&
           std::int64_t{grid.cellWidth} * zoom >= kTileGridMinCellPixels &&
           std::int64_t{grid.cellHeight} * zoom >= kTileGridMinCellPixels;
}

OutlineFrames OutlinesOn(const ScreenView& screen) {
    OutlineFrames outlines;
    const ImageDocument& doc = screen.document();
    // The selection's outline is on the screen picture from a presenting until the next redraw
    // (a scroll redraws the picture alone); the floating region's is part of every redraw.
    if (doc.Tools.HasSelection && !screen.ViewShowsPicture)
        outlines.frames[static_cast<std::size_t>(outlines.count++)] =
            Ordered(screen.SelectionViewRect());
    if (const Rect outline = screen.FloatingOutlineViewRect(); !outline.isEmpty())
        outlines.frames[static_cast<std::size_t>(outlines.count++)] = outline;
    return outlines;
}

void DrawTileGridLines(std::uint32_t* strip, int stripWidth, int top, int rows, int clipLeft,
                       int clipRight, const TileGridOnView& on, const OutlineFrames& keep,
                       std::uint32_t colour) {
    if (!strip || !TileGridDrawnAt(on.grid, on.zoom)) return;
    const TileGrid& g = on.grid;
    const Axis across(g.offsetX, g.cellWidth, g.gap, TileColumns(g, on.pictureWidth), on.zoom,
                      on.offsetX);
    const Axis down(g.offsetY, g.cellHeight, g.gap, TileRows(g, on.pictureHeight), on.zoom,
                    on.offsetY);
    if (across.count == 0 || down.count == 0) return;
    const std::int64_t left = std::max(0, clipLeft);
    const std::int64_t right = std::min(stripWidth, clipRight);
    if (left >= right) return;

    const auto put = [&](std::uint32_t* row, std::int64_t x, std::int64_t y) {
        if (x >= left && x < right && !OnFrame(keep, x, y)) row[x] = colour;
    };
    const int firstColumn = across.FirstCellFrom(left);
    for (int i = 0; i < rows; ++i) {
        const std::int64_t y = std::int64_t{top} + i;
        const int cellRow = down.CellAt(y);
        if (cellRow < 0) continue;
        std::uint32_t* row = strip + std::int64_t{i} * stripWidth;
        const bool acrossLine = down.IsLine(y, cellRow);
        for (int k = firstColumn; k < across.count; ++k) {
            const std::int64_t start = across.CellStart(k);
            if (start >= right) break;
            const std::int64_t end = start + across.span;
            if (acrossLine) {
                for (std::int64_t x = std::max(start, left); x < std::min(end, right); ++x)
                    put(row, x, y);
            } else {
                put(row, start, y);
                if (across.Closes(k)) put(row, end - 1, y);
            }
        }
    }
}

}  // namespace quarn
