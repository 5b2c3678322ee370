#pragma once

#include "core/bitmap.h"
#include "operations/region_ops.h"

namespace quarn {

class ImageDocument;

// The document's region work: a selection lifted as a floating region, the region moved, flipped,
// turned and placed, a picture pasted into place, and the whole picture flipped, turned or
// cropped. Each change of the picture is one step of the undo history; while a region floats the
// picture itself is unchanged, and its whole life (lifted or pasted, moved, flipped, turned, then
// placed) becomes one step when it is placed. The window's commands, the tool machine, the tests
// and the benchmarks all come here. Nothing here draws: the screen follows the document.

// What a flip or turn command does.
enum class Reshape { FlipHorizontal, FlipVertical, TurnRight, TurnLeft, TurnHalf };

// Lifts the selected part of the picture (SelectedArea) as a floating region at its own place.
// Without copy the part it leaves is cleared to the background entry when the region is placed,
// as Delete clears it (and is shown so until then); with copy the original stays. The selection
// gives way to the region. False, changing nothing, when no selection covers the picture or a
// region floats already.
bool LiftSelection(ImageDocument& doc, bool copy);

// Places the floating region: its hole cleared, then its indices written where it stands,
// clipped by the picture's edges and without the left-out index, as one undo step that keeps the
// hole and the placed area (a far move keeps the two apart). The selection becomes the placed
// part. An edit that changed no index records nothing and leaves the picture saved as it was.
// False when no region floats.
bool PlaceFloatingRegion(ImageDocument& doc);

// Drops the floating region: the picture stays as it was before it was lifted or pasted. False
// when none floats.
bool DropFloatingRegion(ImageDocument& doc);

// Moves the floating region by (dx, dy) picture pixels; false when none floats.
bool MoveFloatingRegion(ImageDocument& doc, int dx, int dy);

// A picture put over the current one as a floating region with its top-left corner at (x, y):
// the part of it that falls outside the picture is cut off. pixels must be Indexed8 under the
// picture's palette; byColour says they took their nearest entries. Places a region already
// floating first. False when nothing of it lands on the picture.
bool FloatPastedPicture(ImageDocument& doc, const Bitmap& pixels, int x, int y, bool byColour);

// "Leave out the background colour" for the floating region: on, the current background entry's
// pixels are left out when it is shown and placed. Nothing when none floats.
void SetLeaveOutBackground(ImageDocument& doc, bool on);

// A flip or turn: of the floating region when one floats (a turn keeps its centre); else of the
// selection, lifted as a floating region first so that the rest of the picture is untouched until
// it is placed; else of the whole picture, as one undo step (a quarter turn of a picture that is
// not square swaps its width and height and is kept whole; the palette and its facts stay).
// False when there is no indexed picture.
bool ReshapeRegionOrPicture(ImageDocument& doc, Reshape how);

// The picture becomes the selected part (palette, transparent index and palette length kept), as
// one undo step; the selection goes. False when no selection covers the picture.
bool CropToSelection(ImageDocument& doc);

}  // namespace quarn
