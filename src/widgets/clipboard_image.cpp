/*
 * Converts pictures between Bitmap and the QImage form used on the clipboard, and decodes the
 * editor's own format from raw bytes.
 */
#include "widgets/clipboard_image.h"

#include "core/errors.h"
#include "core/picture_limits.h"
#include "formats/clipboard_picture.h"
#include "formats/to_indexed.h"
#include "widgets/qimage_bridge.h"

namespace quarn {

QImage ClipboardImageOf(const Bitmap& picture, int transparentIndex) {
    QImage image = ImageOf(picture);
    // A transparentIndex of -1 fails the lower bound, and a null image has no colours, so neither
    // reaches setColor.
    if (picture.isIndexed() && transparentIndex >= 0 && transparentIndex < image.colorCount()) {
        const QRgb c = image.color(transparentIndex);
        image.setColor(transparentIndex, qRgba(qRed(c), qGreen(c), qBlue(c), 0));
    }
    return image;
}

Bitmap PictureFromClipboardImage(const QImage& image) {
    if (image.isNull()) throw EditorError("The clipboard holds an empty picture.");
    // The size is checked before either conversion, so an oversized image is refused before its
    // pixels are converted.
    CheckPictureSize(image.width(), image.height());
    if (image.format() == QImage::Format_Indexed8) return IndexedPictureOf(image);
    return ToIndexed(TrueColorPictureOf(image));
}

std::optional<Bitmap> OwnClipboardPicture(const QMimeData* data) {
    if (data == nullptr || !data->hasFormat(kClipboardPictureMimeType)) return std::nullopt;
    const QByteArray bytes = data->data(kClipboardPictureMimeType);
    // The pointer refers to the buffer of bytes, which must therefore live until decoding returns.
    return DecodeClipboardPicture({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                   static_cast<std::size_t>(bytes.size())});
}

}  // namespace quarn
