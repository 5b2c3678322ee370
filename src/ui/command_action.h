#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

#include "widgets/command.h"

class QAction;
class QWidget;

namespace quarn {

// A menu item's action, owned by window (the menus only show it): object name name (the tests
// and the menus find it by that), caption and shortcut.
QAction* CreateMenuAction(QWidget* window, const char* name, const QString& caption,
                          const QKeySequence& shortcut = {});

// Runs command through runner each time action is triggered (as kind: OnPicture places a floating
// region first). The connection ends with the runner's window.
void ConnectCommand(QAction* action, CommandRunner& runner, std::function<void()> command,
                    RunKind kind = RunKind::OnPicture);

// A key of the window that belongs to no menu (a tool's letter, the zoom keys, Delete): an action
// of the window with a window shortcut, which runs command through runner. It acts wherever the
// keyboard is in the window, the menu bar included once a menu was left with Escape (the bar then
// gives the keyboard back, so a letter never opens a menu), and never while a menu is open, a
// modal window is up or a text field takes the key as text.
QAction* AddWindowKey(QWidget* window, const char* name, const QList<QKeySequence>& keys,
                      CommandRunner& runner, std::function<void()> command,
                      RunKind kind = RunKind::OnPicture);

}  // namespace quarn
