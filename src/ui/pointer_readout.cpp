#include "ui/pointer_readout.h"

#include "document/image_document.h"

namespace quarn {

PointerReadout ReadPointer(const ImageDocument& doc, std::optional<QPoint> viewPoint) {
    const Bitmap& picture = doc.WorkBitmap();
    if (picture.isEmpty()) return {};
    // Only points on the view itself: the view-to-picture rule truncates toward zero, so a point
    // just left of or above the view would otherwise name column or row 0.
    if (viewPoint && viewPoint->x() >= 0 && viewPoint->y() >= 0 && doc.Screen.ZoomFactor > 0) {
        const int x = doc.ViewToPictureX(viewPoint->x());
        const int y = doc.ViewToPictureY(viewPoint->y());
        if (picture.contains(x, y)) {
            const PackedColor color = picture.colorAt(x, y);
            const QString rgb =
                QStringLiteral("%1 %2 %3").arg(RedOf(color)).arg(GreenOf(color)).arg(BlueOf(color));
            QString pixel = rgb;
            if (picture.isIndexed())
                pixel = QStringLiteral("#%1  %2").arg(picture.indexRow(y)[x]).arg(rgb);
            return {QStringLiteral("%1, %2").arg(x).arg(y), pixel};
        }
    }
    return {QString(), QStringLiteral("%1 \u00D7 %2").arg(picture.width()).arg(picture.height())};
}

}  // namespace quarn
