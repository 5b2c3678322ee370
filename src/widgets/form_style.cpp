#include "widgets/form_style.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace quarn {

void UseFormFont(QWidget& form) {
    QFont small = form.font();
    small.setPointSize(8);
    form.setFont(small);
}

void CentreOnScreen(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // A window larger than the screen keeps its top-left corner (the menus, the view's start) on
    // it; what does not fit goes past the right and bottom edges.
    const QRect available = screen->availableGeometry();
    const QPoint centred = available.center() - window.rect().center();
    window.move(std::max(centred.x(), available.left()), std::max(centred.y(), available.top()));
}

}  // namespace quarn
