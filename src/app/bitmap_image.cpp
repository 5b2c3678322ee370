/*
 * Gives a QImage of a Bitmap, borrowing the pixels where Qt knows their layout and converting a
 * copy otherwise; a borrowed image is valid only while the bitmap's buffer stays in place.
 */
#include "app/bitmap_image.h"

#include <bit>

QImage AsImage(const Bitmap& bitmap) {
    const int w = bitmap.width();
    const int h = bitmap.height();
    if (bitmap.isEmpty()) return {};
    if (bitmap.isIndexed()) {
        // The stride is w because rows are unpadded; by default QImage expects 4-byte alignment
        // and would step 8 bytes for a 5-pixel row.
        QImage image(bitmap.indexRow(0), w, h, w, QImage::Format_Indexed8);
        QList<QRgb> table(256);
        for (int i = 0; i < 256; ++i) {
            const PackedColor c = bitmap.palette()[i];
            table[i] = qRgb(RedOf(c), GreenOf(c), BlueOf(c));
        }
        image.setColorTable(table);
        return image;
    }
    // On little-endian machines 0x00BBGGRR lies in memory as R, G, B, X, so no conversion is
    // needed.
    if constexpr (std::endian::native == std::endian::little) {
        return QImage(reinterpret_cast<const uchar*>(bitmap.colorRow(0)), w, h,
                      static_cast<qsizetype>(w) * 4, QImage::Format_RGBX8888);
    } else {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            const PackedColor* from = bitmap.colorRow(y);
            auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                to[x] = qRgb(RedOf(from[x]), GreenOf(from[x]), BlueOf(from[x]));
        }
        return image;
    }
}
