#pragma once

#include <QAction>
#include <QMenu>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace quarn {

// A menu item or key of the window, found by its object name as a user finds it by its caption;
// throws when there is none, so a renamed item fails the test that wants it.
inline QAction* ActionOf(const QWidget& window, const char* name) {
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    if (action == nullptr) throw std::runtime_error(std::string("no action ") + name);
    return action;
}
inline QMenu* MenuOf(const QWidget& window, const char* name) {
    auto* menu = window.findChild<QMenu*>(QString::fromLatin1(name));
    if (menu == nullptr) throw std::runtime_error(std::string("no menu ") + name);
    return menu;
}

}  // namespace quarn
