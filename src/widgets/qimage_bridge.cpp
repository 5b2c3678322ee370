/*
 * Copies pictures between Bitmap and QImage one row at a time, reaching each row through its own
 * pointer. Indexed pixels cross as unchanged bytes and only their palette is converted.
 * True-colour pixels are taken apart and repacked channel by channel, so neither side depends on
 * how the other packs a colour.
 */
#include "widgets/qimage_bridge.h"

#include <cstring>

#include "core/picture_limits.h"

namespace quarn {

QImage ImageOf(const Bitmap& picture) {
    if (picture.isEmpty()) return {};
    const auto width = static_cast<std::size_t>(picture.width());
    if (picture.isIndexed()) {
        QImage image(picture.width(), picture.height(), QImage::Format_Indexed8);
        QList<QRgb> table;
        table.reserve(256);
        for (PackedColor c : picture.palette())
            table.push_back(qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
        image.setColorTable(table);
        // QImage pads each row to a multiple of 4 bytes, so 5 pixels take 8; one memcpy over the
        // whole picture would shift the later rows.
        for (int y = 0; y < picture.height(); ++y)
            std::memcpy(image.scanLine(y), picture.indexRow(y), width);
        return image;
    }
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        const PackedColor* from = picture.colorRow(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (std::size_t x = 0; x < width; ++x)
            to[x] = qRgb(RedOf(from[x]), GreenOf(from[x]), BlueOf(from[x]));
    }
    return image;
}

Bitmap IndexedPictureOf(const QImage& indexed) {
    Bitmap picture;
    picture.reshape(indexed.width(), indexed.height(), PixelFormat::Indexed8);
    Palette palette{};
    const QList<QRgb> table = indexed.colorTable();
    for (qsizetype i = 0; i < table.size() && i < 256; ++i)
        palette[static_cast<std::size_t>(i)] =
            PackColor(qRed(table[i]), qGreen(table[i]), qBlue(table[i]));
    picture.setPalette(palette);
    // Takes one byte per pixel, so the image must be 8-bit: a 1-bit row of 64 pixels may hold only
    // 8 bytes.
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.indexRow(y), indexed.constScanLine(y),
                    static_cast<std::size_t>(picture.width()));
    return picture;
}

Bitmap TrueColorPictureOf(const QImage& image) {
    // Checked first, so an oversized image is refused before the conversion and the new picture
    // take memory.
    CheckPictureSize(image.width(), image.height());
    // The editor's pictures have no transparency: alpha is dropped.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap picture;
    picture.reshape(rgb.width(), rgb.height(), PixelFormat::TrueColor);
    for (int y = 0; y < picture.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        PackedColor* to = picture.colorRow(y);
        for (int x = 0; x < picture.width(); ++x)
            to[x] = PackColor(qRed(from[x]), qGreen(from[x]), qBlue(from[x]));
    }
    return picture;
}

}  // namespace quarn
