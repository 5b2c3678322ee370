#pragma once

#include "core/bitmap.h"
#include "operations/index_set.h"

namespace quarn {

// Bringing one picture into another's palette, as a paste or a sheet of frames does: each colour
// of `source` takes its nearest entry of `target`'s palette, never one past target's palette
// length (its file would come out with a longer palette) nor its transparent entry (an opaque
// pixel would vanish).

// Those entries: past the palette extent's count, and the transparent one. Empty when that would
// be every entry (then nothing is kept out).
IndexSet EntriesNotToMatch(const Bitmap& target);

// `source` (indexed or true colour) as indices of target's palette, without dithering; the result
// carries target's palette and palette extent.
Bitmap MatchIntoPicture(const Bitmap& source, const Bitmap& target);

}  // namespace quarn
