#pragma once

#include <optional>

#include "core/bitmap.h"
#include "raster/canvas.h"

namespace quarn {

// The region operations: a rectangle of an indexed picture lifted, turned and put down again.
// They move indices as they are, never through their colours, so a palette that repeats colours
// keeps every byte. Every result carries its source's palette and palette extent (entry count,
// transparent index, alpha table, 6-bit flag). All of them take Indexed8 bitmaps.

// A quarter turn, clockwise: Right is "Rotate 90° right", Left "Rotate 90° left".
enum class Turn { Right = 90, Half = 180, Left = 270 };

// The part of `area` that lies inside a picture of width x height; empty when they do not meet.
Rect ClipToPicture(Rect area, int width, int height);

// The pixels of `source` inside `area`, clipped to the source's edges, as a new bitmap (empty
// when the area lies wholly outside).
Bitmap CropBitmap(const Bitmap& source, const Rect& area);
// The same into out, whose storage is reused when it is large enough (out must not be source).
void CropInto(const Bitmap& source, const Rect& area, Bitmap& out);

// Mirrors the picture in place: left and right ("Flip horizontal"), top and bottom ("Flip
// vertical").
void FlipHorizontal(Bitmap& picture);
void FlipVertical(Bitmap& picture);

// The picture turned clockwise by `turn`; a quarter turn swaps width and height.
Bitmap RotateBitmap(const Bitmap& source, Turn turn);
// The same into out, whose storage is reused when it is large enough (out must not be source).
void RotateInto(const Bitmap& source, Turn turn, Bitmap& out);

// Writes `region`'s indices into `target` with the region's top-left corner at (x, y), clipped by
// the target's edges: nothing outside the target is written, and a region lying wholly outside
// writes nothing. Pixels whose index is `leaveOut` are left out (the target keeps its own); a
// leaveOut outside 0 to 255 leaves nothing out. The target's palette is not touched. Returns the
// area of the target written (clipped; empty for none).
Rect BlitIndices(const Bitmap& region, Bitmap& target, int x, int y,
                 std::optional<int> leaveOut = std::nullopt);

}  // namespace quarn
