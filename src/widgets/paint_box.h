#pragma once

#include <QWidget>
#include <functional>

class QPainter;

namespace quarn {

// A paint box: a plain widget that paints through a callback and reports mouse presses. The
// callback only paints; it never asks for another repaint.
class PaintBox : public QWidget {
public:
    using PaintFn = std::function<void(QPainter&)>;
    using PressFn = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)>;
    PaintBox(QWidget* parent, PaintFn paint, PressFn press = {});

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    PaintFn paint_;
    PressFn press_;
};

}  // namespace quarn
