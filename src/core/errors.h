#pragma once

#include <QString>
#include <stdexcept>

namespace quarn {

// An error a command reports to the user: the command ends where it stood and the message is shown
// as it is. The what() text is the message in UTF-8.
class EditorError : public std::runtime_error {
public:
    explicit EditorError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace quarn
