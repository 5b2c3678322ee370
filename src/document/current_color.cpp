#include "document/current_color.h"

#include "document/image_document.h"

namespace quarn {

int NearestPaletteIndex(const ImageDocument& doc, PackedColor color) {
    return NearestIndex(doc.PaletteColors(), color);
}

void ApplyCurrentColor(ImageDocument& doc) {
    doc.WorkCanvas.setBrushColor(doc.Tools.CurrentColor);
    doc.WorkCanvas.setPenColor(doc.Tools.CurrentColor);
}

}  // namespace quarn
