#pragma once

#include <QImage>
#include <array>

#include "core/bitmap.h"

namespace quarn {

// The view's picture as the screen draws it: 32-bit RGB, rendered from the view bitmap when the
// view changed and painted as it is. Qt would otherwise convert an 8-bit picture to 32 bits on
// every paint, allocating a new image each time.
//
// The storage is reused while the view keeps its size, so rendering and painting allocate nothing.
class ViewImage {
public:
    // Renders view into the image. Rows equal to the row above (a magnified picture repeats each
    // row Z times) are copied from the row already rendered.
    void render(const Bitmap& view);
    const QImage& image() const { return image_; }
    // For drawing over the rendered picture (on the screen only) until the next render.
    QImage& image() { return image_; }

private:
    QImage image_;
    std::array<QRgb, 256> colors_{};
};

}  // namespace quarn
