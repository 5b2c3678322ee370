#include "widgets/command.h"

#include <QString>
#include <exception>

#include "core/errors.h"
#include "widgets/prompts.h"

namespace quarn {

namespace {

// Showing the message may itself fail (out of memory while building the box): the command has
// already ended, and there is nobody left to tell, so that failure is dropped.
void ShowError(Prompts& prompts, QWidget* parent, const QString& text) noexcept {
    try {
        prompts.message(parent, text);
    } catch (...) {
    }
}

}  // namespace

bool RunCommand(Prompts& prompts, QWidget* parent, const std::function<void()>& command) noexcept {
    try {
        command();
        return true;
    } catch (const EditorError& error) {
        ShowError(prompts, parent, error.message());
    } catch (const std::exception& error) {
        ShowError(prompts, parent, QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(prompts, parent, QStringLiteral("An unexpected error ended the command."));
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
