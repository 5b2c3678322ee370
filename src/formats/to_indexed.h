#pragma once

#include "core/bitmap.h"

namespace quarn {

// Brings a picture to Indexed8 for a format that holds palette pictures only.
//
// A TrueColor picture of at most 256 distinct colours gets an exact palette (its colours in the
// order they first appear, reading rows from the top, the rest black) and exact indices. One of
// more colours gets the reduction Qt's QImage::convertToFormat to Indexed8 gives with its default
// flags (error diffusion onto a fixed 6 x 6 x 6 colour cube, the same indices and palette), done
// here on the bitmap so that no GUI library is needed. Colours are
// compared on red, green and blue alone. An Indexed8 picture is returned unchanged.
Bitmap ToIndexed(const Bitmap& picture);

}  // namespace quarn
