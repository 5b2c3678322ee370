#include "widgets/bitmap_image.h"

#include "widgets/qimage_bridge.h"

namespace quarn {

QImage AsImage(const Bitmap& bitmap) {
    const int w = bitmap.width();
    const int h = bitmap.height();
    if (bitmap.isEmpty()) return {};
    if (bitmap.isIndexed()) {
        QImage image(bitmap.indexRow(0), w, h, w, QImage::Format_Indexed8);
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i) {
            const PackedColor c = bitmap.palette()[i];
            table[i] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
        }
        image.setColorTable(table);
        return image;
    }
    // Packed colours carry no alpha (their top byte is 0): Qt must be told they are opaque, so
    // colour pictures are converted rather than wrapped.
    return ImageOf(bitmap);
}

}  // namespace quarn
