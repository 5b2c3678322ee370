/*
 * Paints a widget in a single stored colour; setColor schedules the repaint that paintEvent
 * carries out.
 */
#include "widgets/color_swatch.h"

#include <QPainter>

#include "widgets/bitmap_image.h"

namespace quarn {

ColorSwatch::ColorSwatch(const QString& name, bool framed, QWidget* parent)
    : QWidget(parent), framed_(framed) {
    setObjectName(name);
    // This promises Qt that paintEvent covers every pixel, so the fill must span the whole rect.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorSwatch::setColor(PackedColor color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(color_));
    if (framed_) {
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));  // the outermost pixels
    }
}

}  // namespace quarn
