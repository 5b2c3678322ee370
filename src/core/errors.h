#pragma once

#include <stdexcept>
#include <string>

namespace quarn {

// What kind of failure an EditorError reports, for the code that handles it (never its text).
enum class ErrorKind {
    General,
    // A reader refuses the file's kind or depth: the message names the refusal alone, not the file.
    Refused,
};

// An error a command reports to the user: the command ends where it stood and the message is shown
// as it is.
class EditorError : public std::runtime_error {
public:
    explicit EditorError(const std::string& message, ErrorKind kind = ErrorKind::General)
        : std::runtime_error(message), kind_(kind) {}
    // The message in UTF-8, as the user reads it.
    std::string message() const { return what(); }
    ErrorKind kind() const { return kind_; }

private:
    ErrorKind kind_;
};

}  // namespace quarn
