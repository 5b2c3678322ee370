#pragma once

#include <optional>

#include "core/bitmap.h"
#include "raster/canvas.h"

namespace quarn {

// A rectangle of indices that floats over the picture, lifted from it or pasted: shown over the
// picture, moved, flipped and turned, and written into the picture only when it is placed. Until
// then the picture itself is what it was before the region came.
struct FloatingRegion {
    // The region's indices (Indexed8, under the picture's palette).
    Bitmap Pixels;
    // Its top-left corner in picture pixels; it may stand partly outside the picture, whose edges
    // clip it when it is shown and placed.
    int X = 0;
    int Y = 0;
    // The part of the picture it was lifted from (empty for a pasted region): with HoleFilled,
    // that part is cleared to HoleIndex when the region is placed (a move), and shown so before.
    Rect Source;
    bool HoleFilled = false;
    int HoleIndex = 0;
    // The pasted pixels took their nearest palette entries (the clipboard's palette was another).
    bool PastedByColour = false;
    // "Leave out the background colour": the pixels of this index are left out when the region
    // is shown and placed (the current background entry, set by whoever turns the option on).
    std::optional<int> LeaveOut;

    // Where the region stands, picture pixels.
    Rect Area() const { return {X, Y, X + Pixels.width(), Y + Pixels.height()}; }
    // The hole it leaves in the picture when placed: its source when the hole is filled.
    Rect Hole() const { return HoleFilled ? Source : Rect{}; }
};

}  // namespace quarn
