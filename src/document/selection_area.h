#pragma once

#include "raster/canvas.h"

namespace quarn {

class ImageDocument;
struct SelectionRect;

// The rectangle between a selection's two corners, whichever way it was dragged: columns
// min..max-1 and rows min..max-1, as Delete clears it.
Rect SelectionBounds(const SelectionRect& selection);

// The part of the picture the selection covers (picture pixels, clipped to the picture); empty
// when there is no selection, no picture, or the selection lies wholly outside it.
Rect SelectedArea(const ImageDocument& doc);

// The selection := area (picture pixels), or none when area is empty; the observers are told.
void SelectArea(ImageDocument& doc, const Rect& area);

}  // namespace quarn
