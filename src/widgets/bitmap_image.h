#pragma once

#include <QImage>

#include "core/bitmap.h"

namespace quarn {

// The bitmap as a QImage for painting. Indexed pictures are wrapped without copying, so the image
// must not outlive the bitmap or see it change; colour pictures are converted.
QImage AsImage(const Bitmap& bitmap);

// A packed colour as Qt's colour, and back.
inline QColor ToQColor(PackedColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}
inline PackedColor FromQColor(const QColor& c) {
    return PackColor(c.red(), c.green(), c.blue());
}

}  // namespace quarn
