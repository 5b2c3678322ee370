#pragma once

#include "core/color.h"

namespace quarn {

class ImageDocument;

// The current drawing colour is a palette entry: CurrentColorIndex, the entry the user last
// chose. The tools write that index, whatever other entry repeats its colour; its colour is read
// from the palette whenever it is needed, so it always follows the palette in force.

// The colour of the current entry in the palette as it is now.
PackedColor CurrentColor(const ImageDocument& doc);

// The entry the Delete key clears a selection to: the one New image filled its picture with, or,
// before any New image, the entry nearest to black in the palette as it is now.
int BackgroundIndexOf(const ImageDocument& doc);

// The entry whose packed colour equals color (the first in index order), else the first entry at
// the least ColorDistance. For a colour that has to become an entry: a colour dialog's choice.
int NearestPaletteIndex(const ImageDocument& doc, PackedColor color);

// Pen and brush of the picture's canvas := the current entry (a clear brush becomes solid).
void ApplyCurrentColor(ImageDocument& doc);

}  // namespace quarn
