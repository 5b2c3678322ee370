#pragma once

#include "core/bitmap.h"

namespace quarn {

class ImageDocument;

// The two samplings behind the Picture menu's "Resize" and "Resize 2". They move pixels as they
// are: on an Indexed8 bitmap the indices themselves (never through their colours, so a palette
// with repeated colours keeps every byte), on a TrueColor bitmap the packed colours.
//
// Sizes are picture pixels. Every function refuses, by throwing EditorError and before it
// allocates or changes anything:
//   - a width or height below 0, or a size past the picture bound (CheckPictureSize);
//   - a scale whose divisor is zero: "Floating point division by zero", or "Invalid floating point
//     operation" for 0 / 0 (see each sampling for when that happens).
// A width of 0 with a height above 0 (or the other way round) is allowed and gives a picture with
// no pixels, as the user asked for it.

// "Resize": every new pixel takes the source pixel nearest to it. With rx = newWidth / W0 and
// ry = newHeight / H0 (doubles), column i takes source column floor(i / rx + 0.5) and row j takes
// source row floor(j / ry + 0.5), in double precision in exactly that order (so 200 -> 112 rows
// takes row 12 for row 7, and 320 -> 640 columns takes 0, 1, 1, 2, 2 for 0 to 4). A column or row
// that rounds to one past the source's edge takes the edge's pixel: nothing outside the source is
// ever read. A source of width (height) 0 is a zero divisor.
//
// `out` is reshaped to newWidth x newHeight in the source's format with the source's palette,
// reusing its storage; every pixel is written. `out` may be `source` itself (then a temporary
// holds the result).
void SampleNearest(const Bitmap& source, int newWidth, int newHeight, Bitmap& out);

// "Resize 2": scales by fx = (W0 - 1) / (newWidth - 1) and fy = (H0 - 1) / (newHeight - 1)
// (doubles): pixel (i, j) of the first newWidth - 1 columns and newHeight - 1 rows takes source
// pixel (trunc(i * fx), trunc(j * fy)). The last column and the last row are not sampled and are
// white: the palette entry nearest to white on Indexed8, white itself on TrueColor. A new width
// (height) of 1 is a zero divisor. A source with no pixels has nothing to sample: the whole new
// picture is white. `out` as for SampleNearest.
void SampleTruncated(const Bitmap& source, int newWidth, int newHeight, Bitmap& out);

// The commands' work on the document: both 0 ("0" typed in both fields of the dialog) changes
// nothing and returns false. Otherwise the
// document's WorkBitmap is sampled as above and the document follows the new picture:
// WorkBitmap is Indexed8 under the document's palette with the new size, ImageWidth and
// ImageHeight are the new size and Pixels holds exactly its indices (a TrueColor WorkBitmap is
// brought to its palette's nearest entries after the sampling). Returns true.
//
// On a refusal (exception) nothing of the document has changed. Nothing else is touched: the
// undo history, ImageSaved and the selection are the caller's; the screen follows the document.
bool ResizeNearest(ImageDocument& doc, int newWidth, int newHeight);
bool ResizeTruncated(ImageDocument& doc, int newWidth, int newHeight);

}  // namespace quarn
