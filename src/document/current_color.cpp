#include "document/current_color.h"

#include <cstddef>

#include "document/image_document.h"

namespace quarn {

PackedColor CurrentColor(const ImageDocument& doc) {
    return doc.PaletteEntries()[static_cast<std::size_t>(doc.Tools.CurrentColorIndex & 0xFF)].Color;
}

int BackgroundIndexOf(const ImageDocument& doc) {
    if (doc.Tools.BackgroundIndex) return *doc.Tools.BackgroundIndex & 0xFF;
    return NearestPaletteIndex(doc, kBlack);
}

int NearestPaletteIndex(const ImageDocument& doc, PackedColor color) {
    Palette colors;
    for (int i = 0; i < 256; ++i) colors[i] = doc.PaletteEntries()[i].Color;
    return NearestIndex(colors, color);
}

void ApplyCurrentColor(ImageDocument& doc) {
    for (Canvas* canvas : {&doc.Screen.ViewCanvas, &doc.WorkCanvas}) {
        canvas->setBrushIndex(doc.Tools.CurrentColorIndex);
        canvas->setPenIndex(doc.Tools.CurrentColorIndex);
    }
}

}  // namespace quarn
