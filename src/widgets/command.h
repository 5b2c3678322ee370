#pragma once

#include <functional>
#include <utility>

class QWidget;

namespace quarn {

class Prompts;

// The one place where a command's error reaches the user. Runs command; an EditorError, any other
// std::exception or any other thrown object ends the command where it stood, and its message is
// shown as a plain message box through prompts. Nothing ever leaves this function, so every Qt
// slot of the editor runs its work through it (an exception that crosses Qt's event loop is
// undefined behaviour). Returns true when the command ran to its end.
bool RunCommand(Prompts& prompts, QWidget* parent, const std::function<void()>& command) noexcept;

// What a command does with the window's work in hand (a floating region): a command that reads
// or writes the picture has the runner's preparation run first (it places the region), so no
// command of its own need think of it; a command Aside from the picture (the view's pointer, the
// zoom, the read-out, the region's own keys and items) runs as it is.
enum class RunKind { OnPicture, Aside };

// The command runner of one window: every slot of the window and of its controllers runs its work
// through Run. An error is shown as RunCommand shows it, and once the outermost command has ended
// (run to its end or not) what follows every command runs: the main window derives its menus and
// title from the document there, so they follow every command from this one place.
class CommandRunner {
public:
    // Messages go through prompts with parent as their window; both outlive the runner.
    CommandRunner(Prompts& prompts, QWidget* parent) : prompts_(prompts), parent_(parent) {}
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    // Runs command as a command; true when it ran to its end. Never throws. An outermost command
    // OnPicture has the preparation run first, as part of it: an error there ends the command.
    bool Run(const std::function<void()>& command, RunKind kind = RunKind::OnPicture) noexcept;
    // What runs before every outermost command OnPicture.
    void SetBeforePictureCommand(std::function<void()> before) { before_ = std::move(before); }
    // What runs after every outermost command; its own errors are shown like a command's.
    void SetAfterEachCommand(std::function<void()> after) { after_ = std::move(after); }

    Prompts& prompts() const { return prompts_; }
    QWidget* parent() const { return parent_; }

private:
    Prompts& prompts_;
    QWidget* parent_;
    std::function<void()> after_;
    std::function<void()> before_;
    int depth_ = 0;  // commands under way: a command may run another (Yes in a question saves)
};

}  // namespace quarn
