/*
 * Turns a pointer position into the texts of the read-out. ReadPointer goes from view point to
 * picture point to pixel, and shows the picture's size when no pixel is found on the way.
 * ReadPaletteEntry describes a palette entry instead, and takes its use count from a
 * PaletteUsageCache that the caller keeps between calls, so that the pixels are not counted at
 * each pointer move.
 */
#include "ui/pointer_readout.h"

#include "document/image_document.h"
#include "document/selection_area.h"
#include "operations/palette_ops.h"
#include "screen/screen_view.h"

namespace quarn {

namespace {

QString ColorText(PackedColor color) {
    return QStringLiteral("%1 %2 %3").arg(RedOf(color)).arg(GreenOf(color)).arg(BlueOf(color));
}

// A palette entry as the read-out names it: "#37  208 64 12".
QString EntryText(int index, PackedColor color) {
    return QStringLiteral("#%1  %2").arg(index).arg(ColorText(color));
}

// "64 × 64 at 128, 0".
QString AreaText(const Rect& area) {
    return QStringLiteral("%1 \u00D7 %2 at %3, %4")
        .arg(area.width())
        .arg(area.height())
        .arg(area.left)
        .arg(area.top);
}

}  // namespace

PointerReadout ReadPointer(const ScreenView& screen, std::optional<QPoint> viewPoint,
                           const std::optional<TileGrid>& tiles) {
    const ImageDocument& doc = screen.document();
    const Bitmap& picture = doc.WorkBitmap();
    if (picture.isEmpty()) return {};
    PointerReadout readout;
    // A floating region goes before a selection: the selected area is looked up only when no
    // region floats. Both are settled before the pointer is looked at, so the area shows even with
    // the pointer off the view.
    if (const auto& region = doc.Floating()) {
        readout.area = AreaText(region->Area());
        if (region->PastedByColour) readout.areaNote = QStringLiteral("pasted by colour");
    } else if (const Rect selected = SelectedArea(doc); !selected.isEmpty()) {
        readout.area = AreaText(selected);
    }
    // Only points on the view itself: the view-to-picture rule truncates toward zero, so a point
    // just left of or above the view would otherwise name column or row 0.
    if (viewPoint && viewPoint->x() >= 0 && viewPoint->y() >= 0 && screen.ZoomFactor > 0) {
        const int x = screen.ViewToPictureX(viewPoint->x());
        const int y = screen.ViewToPictureY(viewPoint->y());
        if (picture.contains(x, y)) {
            const PackedColor color = picture.colorAt(x, y);
            QString pixel = ColorText(color);
            if (picture.isIndexed()) {
                const int index = picture.indexRow(y)[x];
                pixel = EntryText(index, color);
                if (index == doc.TransparentIndex()) pixel += QStringLiteral("  transparent");
            }
            if (tiles) {
                // Without a whole cell here the cell text stays empty, while place and pixel are
                // still filled below.
                if (const auto cell = TileCellAt(*tiles, x, y, picture.width(), picture.height()))
                    readout.cell = QStringLiteral("cell %1, %2  (#%3)")
                                       .arg(cell->column)
                                       .arg(cell->row)
                                       .arg(TileNumber(*tiles, *cell, picture.width()));
            }
            readout.place = QStringLiteral("%1, %2").arg(x).arg(y);
            readout.pixel = pixel;
            return readout;
        }
    }
    // Reached with the pointer off the view or beyond the picture; place stays empty, which tells
    // the caller that no pixel is named.
    readout.pixel = QStringLiteral("%1 \u00D7 %2").arg(picture.width()).arg(picture.height());
    return readout;
}

const UsageCounts& PaletteUsageCache::CountsOf(const ImageDocument& doc) {
    // Every change of the picture or the palette counts as an edit of the document.
    if (countedGeneration_ != doc.EditGeneration()) {
        // The first call gets here too, since an empty countedGeneration_ equals no number. The
        // generation is the only key, so a cache must serve one document only.
        counts_ = CountUsage(doc.WorkBitmap());
        countedGeneration_ = doc.EditGeneration();
    }
    return counts_;
}

PointerReadout ReadPaletteEntry(const ImageDocument& doc, int index, PaletteUsageCache& usage) {
    // The mask keeps the index within 0..255, but it also turns -1 into entry 255, so a caller
    // that uses -1 for no cell must handle that before calling.
    const PackedColor color = doc.PaletteColors()[static_cast<std::size_t>(index & 0xFF)];
    PointerReadout readout;
    readout.pixel = EntryText(index & 0xFF, color);
    const Bitmap& picture = doc.WorkBitmap();
    if (!picture.isEmpty() && picture.isIndexed()) {
        const std::int64_t count = usage.CountsOf(doc)[static_cast<std::size_t>(index & 0xFF)];
        readout.place = count == 0   ? QStringLiteral("unused")
                        : count == 1 ? QStringLiteral("1 pixel")
                                     : QStringLiteral("%1 pixels").arg(count);
    }
    return readout;
}

}  // namespace quarn
