#include "app/image_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <bit>
#include <cmath>

namespace {

QScrollBar* MakeBar(Qt::Orientation orientation, const char* name, QWidget* parent) {
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 0);
    bar->setPageStep(0);
    bar->hide();
    return bar;
}

// The picture as a QImage for painting. Indexed pictures and, on little-endian machines, colour
// pictures are wrapped without copying (0x00BBGGRR in memory is R, G, B, X); the image must not
// outlive the bitmap.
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

// The view pixel under the pointer; positions left of or above the view are negative.
QPoint PixelOf(const QMouseEvent* event) {
    const QPointF p = event->position();
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

}  // namespace

ImageView::ImageView(const Bitmap& shown, QWidget* barsParent)
    : QWidget(barsParent),
      shown_(shown),
      horizontal_(MakeBar(Qt::Horizontal, "HorzScrollBar", barsParent)),
      vertical_(MakeBar(Qt::Vertical, "VertScrollBar", barsParent)) {
    setObjectName(QStringLiteral("Image1"));
    setMouseTracking(true);
    // The view picture covers what it covers; the rest shows the window's background.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageView::setBarVisible(Bar which, bool visible) {
    bar(which)->setVisible(visible);
}

void ImageView::setBarMaximum(Bar which, int maximum) {
    // Pulls the position down (emitting valueChanged) when the new maximum is below it.
    bar(which)->setMaximum(std::max(0, maximum));
}

int ImageView::barPosition(Bar which) const {
    return bar(which)->value();
}

void ImageView::paintEvent(QPaintEvent*) {
    const QImage image = AsImage(shown_);
    if (image.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->modifiers(), PixelOf(event));
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->buttons(), event->modifiers(), PixelOf(event));
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->button(), event->modifiers(), PixelOf(event));
}
