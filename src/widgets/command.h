#pragma once

#include <functional>

class QWidget;

namespace quarn {

class Prompts;

// The one place where a command's error reaches the user. Runs command; an EditorError, any other
// std::exception or any other thrown object ends the command where it stood, and its message is
// shown as a plain message box through prompts. Nothing ever leaves this function, so every Qt
// slot of the editor runs its work through it (an exception that crosses Qt's event loop is
// undefined behaviour). Returns true when the command ran to its end.
bool RunCommand(Prompts& prompts, QWidget* parent, const std::function<void()>& command) noexcept;

}  // namespace quarn
