#pragma once

#include <QString>
#include <stdexcept>

namespace quarn {

// What kind of failure an EditorError reports, for the code that handles it (never its text).
enum class ErrorKind {
    General,
    // A reader refuses the file's kind or depth: the message names the refusal alone, not the file.
    Refused,
};

// An error a command reports to the user: the command ends where it stood and the message is shown
// as it is. The what() text is the message in UTF-8.
class EditorError : public std::runtime_error {
public:
    explicit EditorError(const QString& message, ErrorKind kind = ErrorKind::General)
        : std::runtime_error(message.toStdString()), message_(message), kind_(kind) {}
    const QString& message() const { return message_; }
    ErrorKind kind() const { return kind_; }

private:
    QString message_;
    ErrorKind kind_;
};

}  // namespace quarn
