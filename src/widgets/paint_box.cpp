/*
 * Hands Qt's paint and mouse press events to the callbacks given at construction, either of which
 * may be empty.
 */
#include "widgets/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace quarn {

PaintBox::PaintBox(QWidget* parent, PaintFn paint, PressFn press)
    : QWidget(parent), paint_(std::move(paint)), press_(std::move(press)) {}

void PaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (paint_) paint_(painter);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
    if (press_) press_(event->button(), event->modifiers(), event->position().toPoint());
    // An accepted press does not go on to the parent widget, even with no callback set.
    event->accept();
}

}  // namespace quarn
