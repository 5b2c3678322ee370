#include "widgets/form_style.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quarn {

void UseFormFont(QWidget& form) {
    QFont small = form.font();
    small.setPointSize(8);
    form.setFont(small);
}

void CentreOnScreen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

}  // namespace quarn
