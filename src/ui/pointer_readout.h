#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <optional>

#include "operations/palette_ops.h"
#include "operations/tile_grid.h"

namespace quarn {

class ImageDocument;
class ScreenView;

// The two lines of the pointer read-out under the options box.
struct PointerReadout {
    QString place;  // the picture pixel under the pointer, "123, 45"; empty when there is none
    // its index and colour, "#37  208 64 12" (followed by "  transparent" on the picture's
    // transparent index); else the picture's size, "640 × 480"
    QString pixel;
    // While a region floats or a selection exists, wherever the pointer is: its size and place,
    // "64 × 64 at 128, 0" (the part on the picture), and "pasted by colour" beside it when a
    // floating region's pixels took their nearest entries.
    QString area;
    QString areaNote;
    // the tile grid's whole cell under the pointer while a grid is shown: column, row and its
    // number row by row from 0, "cell 3, 1  (#13)"; empty over no whole cell
    QString cell;
};

// What the read-out shows for the pointer at view point viewPoint (nothing: the pointer is not
// over the view) of the screen's document. The pixel is read from the picture at the picture point
// the view point lies on, at the screen's zoom and offsets; a view point beyond the picture's right
// or bottom edge names no pixel and shows the size. With no picture every line is empty. tiles is
// the tile grid on show, if any.
PointerReadout ReadPointer(const ScreenView& screen, std::optional<QPoint> viewPoint,
                           const std::optional<TileGrid>& tiles = std::nullopt);

// The picture's use counts of the palette entries, counted again only once the document has
// changed: the pointer moving over the palette grid asks for them at every cell it reaches, and a
// large picture is not counted whole each time.
class PaletteUsageCache {
public:
    const UsageCounts& CountsOf(const ImageDocument& doc);

private:
    UsageCounts counts_{};
    std::optional<std::uint64_t> countedGeneration_;
};

// What the read-out shows while the pointer is over palette entry index's cell: its use count on
// the first line ("1234 pixels", "1 pixel", "unused"; empty with no indexed picture open) and its
// index and colour on the second ("#37  208 64 12").
PointerReadout ReadPaletteEntry(const ImageDocument& doc, int index, PaletteUsageCache& usage);

}  // namespace quarn
