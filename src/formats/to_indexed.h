#pragma once

#include "core/bitmap.h"

namespace quarn {

// Brings a picture to Indexed8 for a format that holds palette pictures only.
//
// A TrueColor picture of at most 256 distinct colours gets an exact palette (its colours in the
// order they first appear, reading rows from the top, the rest black) and exact indices. One of
// more colours goes through Qt's own colour reduction (QImage::convertToFormat to Indexed8 with
// Qt's default flags, Qt::AutoColor | Qt::DiffuseDither | Qt::ThresholdAlphaDither: error
// diffusion onto Qt's fixed colour cube), whose colour table becomes the palette. Colours are
// compared on red, green and blue alone. An Indexed8 picture is returned unchanged.
Bitmap ToIndexed(const Bitmap& picture);

}  // namespace quarn
