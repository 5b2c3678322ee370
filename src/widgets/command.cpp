#include "widgets/command.h"

#include <QString>
#include <exception>

#include "widgets/prompts.h"

namespace quarn {

namespace {

// Showing the message may itself fail (out of memory while building the text or the box): the
// command has already ended, and there is nobody left to tell, so that failure is dropped. The
// message comes as the UTF-8 of what() and is made a QString in here, so that nothing thrown
// there leaves RunCommand.
void ShowError(Prompts& prompts, QWidget* parent, const char* utf8) noexcept {
    try {
        prompts.message(parent, QString::fromUtf8(utf8));
    } catch (...) {
    }
}

}  // namespace

bool RunCommand(Prompts& prompts, QWidget* parent, const std::function<void()>& command) noexcept {
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        // An EditorError among them: its what() is its message().
        ShowError(prompts, parent, error.what());
    } catch (...) {
        ShowError(prompts, parent, "An unexpected error ended the command.");
    }
    return false;
}

bool CommandRunner::Run(const std::function<void()>& command, RunKind kind) noexcept {
    const bool prepare = depth_ == 0 && kind == RunKind::OnPicture && before_;
    ++depth_;
    const bool ended = RunCommand(prompts_, parent_, [&] {
        if (prepare) before_();
        command();
    });
    --depth_;
    if (depth_ == 0 && after_) RunCommand(prompts_, parent_, after_);
    return ended;
}

}  // namespace quarn
