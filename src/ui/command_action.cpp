#include "ui/command_action.h"

#include <QAction>
#include <QWidget>
#include <utility>

#include "widgets/command.h"

namespace quarn {

void ConnectCommand(QAction* action, Prompts& prompts, QWidget* parent,
                    std::function<void()> command) {
    QObject::connect(
        action, &QAction::triggered, parent,
        [&prompts, parent, command = std::move(command)] { RunCommand(prompts, parent, command); });
}

}  // namespace quarn
