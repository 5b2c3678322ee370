#pragma once

#include <functional>

class QAction;
class QWidget;

namespace quarn {

class Prompts;

// Runs command as a command (widgets/command.h: an error is shown through prompts and ends it)
// each time action is triggered. The connection ends with parent, the window the messages
// belong to.
void ConnectCommand(QAction* action, Prompts& prompts, QWidget* parent,
                    std::function<void()> command);

}  // namespace quarn
