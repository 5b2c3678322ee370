#pragma once

#include <QImage>

#include "core/bitmap.h"

namespace quarn {

// Our pictures as Qt's images and back, for the places where Qt does the work (the clipboard's
// standard image, Qt's colour reduction, a widget's own rendering). Every conversion copies.

// An Indexed8 picture as a Format_Indexed8 image with its 256-entry colour table; a true-colour
// one as Format_RGB32. An empty picture gives a null image.
QImage ImageOf(const Bitmap& picture);

// A Format_Indexed8 image as an Indexed8 picture: its indices and colour table (entries past the
// table black).
Bitmap IndexedPictureOf(const QImage& indexed);

// Any image in true colour (alpha dropped); one past the picture size bound throws EditorError.
Bitmap TrueColorPictureOf(const QImage& image);

}  // namespace quarn
