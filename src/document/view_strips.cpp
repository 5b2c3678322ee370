/*
 * Turns the view bitmap into the 32-bit picture held in image_, by table lookup for indexed views
 * and pixel by pixel for colour ones.
 */
#include "document/view_image.h"

#include <cstring>

namespace quarn {

void ViewImage::render(const Bitmap& view) {
    const int w = view.width();
    const int h = view.height();
    if (view.isEmpty()) {
        image_ = QImage();
        return;
    }
    // A new QImage starts with undefined pixels, which is fine only because the loops below write
    // every row in full.
    if (image_.width() != w || image_.height() != h) image_ = QImage(w, h, QImage::Format_RGB32);

    const auto toRgb = [](PackedColor c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); };
    const std::size_t outBytes = static_cast<std::size_t>(w) * sizeof(QRgb);
    if (view.isIndexed()) {
        const Palette& palette = view.palette();
        for (int i = 0; i < 256; ++i) colors_[static_cast<std::size_t>(i)] = toRgb(palette[i]);
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* from = view.indexRow(y);
            auto* to = reinterpret_cast<QRgb*>(image_.scanLine(y));
            // One palette serves the whole picture, so equal index rows give equal colours, and
            // row y - 1 is already finished; row 0 has none above it.
            if (y > 0 &&
                std::memcmp(from, view.indexRow(y - 1), static_cast<std::size_t>(w)) == 0) {
                std::memcpy(to, image_.constScanLine(y - 1), outBytes);
                continue;
            }
            for (int x = 0; x < w; ++x) to[x] = colors_[from[x]];
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        const PackedColor* from = view.colorRow(y);
        auto* to = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 0; x < w; ++x) to[x] = toRgb(from[x]);
    }
}

}  // namespace quarn
