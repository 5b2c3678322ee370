/*
 * Resolves the document's tool indices against its current palette.
 */
#include "document/current_color.h"

#include <cstddef>

#include "document/image_document.h"

namespace quarn {

PackedColor CurrentColor(const ImageDocument& doc) {
    // The mask keeps the index within 0 to 255: 256 would read entry 0.
    return doc.PaletteColors()[static_cast<std::size_t>(doc.Tools.CurrentColorIndex & 0xFF)];
}

int BackgroundIndexOf(const ImageDocument& doc) {
    // Presence is tested, not the value, so a stored entry 0 counts.
    if (doc.Tools.BackgroundIndex) return *doc.Tools.BackgroundIndex & 0xFF;
    return NearestPaletteIndex(doc, kBlack);
}

int NearestPaletteIndex(const ImageDocument& doc, PackedColor color) {
    return NearestIndex(doc.PaletteColors(), color);
}

void ApplyCurrentColor(ImageDocument& doc) {
    doc.WorkCanvas.setBrushIndex(doc.Tools.CurrentColorIndex);
    doc.WorkCanvas.setPenIndex(doc.Tools.CurrentColorIndex);
}

}  // namespace quarn
