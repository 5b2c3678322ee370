#include "document/current_color.h"

#include "document/image_document.h"

namespace quarn {

int NearestPaletteIndex(const ImageDocument& doc, PackedColor color) {
    Palette colors;
    for (int i = 0; i < 256; ++i) colors[i] = doc.PaletteEntries()[i].Color;
    return NearestIndex(colors, color);
}

void ApplyCurrentColor(ImageDocument& doc) {
    for (Canvas* canvas : {&doc.Screen.ViewCanvas, &doc.WorkCanvas}) {
        canvas->setBrushColor(doc.Tools.CurrentColor);
        canvas->setPenColor(doc.Tools.CurrentColor);
    }
}

}  // namespace quarn
