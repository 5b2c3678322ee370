// The keys of the main window: Delete for the drawing tools, then the comforts' keys.

#include <QKeyEvent>

#include "ui/main_window.h"
#include "ui/modder_comforts.h"
#include "ui/tool_commands.h"
#include "widgets/command.h"

namespace quarn {

void Tfrm_Main::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers shift = event->modifiers();
    bool taken = false;
    RunCommand(prompts, this, [&] {
        tools_->FormKeyDown(key, shift);
        taken = comforts_->KeyDown(key, shift);
    });
    if (taken) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

}  // namespace quarn
