#include "ui/command_action.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QWidget>
#include <utility>

#include "widgets/command.h"

namespace quarn {

QAction* CreateMenuAction(QWidget* window, const char* name, const QString& caption,
                          const QKeySequence& shortcut) {
    auto* action = new QAction(caption, window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    return action;
}

void ConnectCommand(QAction* action, CommandRunner& runner, std::function<void()> command,
                    RunKind kind) {
    QObject::connect(action, &QAction::triggered, runner.parent(),
                     [r = &runner, command = std::move(command), kind] { r->Run(command, kind); });
}

QAction* AddWindowKey(QWidget* window, const char* name, const QList<QKeySequence>& keys,
                      CommandRunner& runner, std::function<void()> command, RunKind kind) {
    auto* action = new QAction(window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    QObject::connect(action, &QAction::triggered, window,
                     [window, r = &runner, command = std::move(command), kind] {
                         // After Escape from a menu the bar keeps the keyboard, and its next
                         // letter would open the menu it names: the key acts here instead, and the
                         // bar lets the keyboard go.
                         if (qobject_cast<QMenuBar*>(QApplication::focusWidget()))
                             window->setFocus(Qt::OtherFocusReason);
                         r->Run(command, kind);
                     });
    return action;
}

}  // namespace quarn
