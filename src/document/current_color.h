#pragma once

#include "core/color.h"

namespace quarn {

class ImageDocument;

// The current drawing colour: the palette entry the user last chose (CurrentColorIndex) and its
// colour as it was when chosen (CurrentColor). Whoever draws reads CurrentColor at that moment.

// The entry whose packed colour equals color (the first in index order), else the first entry at
// the least ColorDistance.
int NearestPaletteIndex(const ImageDocument& doc, PackedColor color);

// Pen and brush colour of the picture's canvas := CurrentColor (a clear brush becomes solid).
void ApplyCurrentColor(ImageDocument& doc);

}  // namespace quarn
