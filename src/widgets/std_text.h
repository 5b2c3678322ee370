#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace quarn {

// Where the windows meet the libraries below them. Those speak UTF-8 in std::string (messages,
// file names, the words of text files); the windows keep QString for what Qt shows and stores.
// File names go the same way: Qt 6 on Linux spells a file name in UTF-8, so a path from a file
// dialog, a drop or the command line names the same file on both sides.

// Text from the libraries as the windows show it.
inline QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Text from the windows (a typed value, a chosen file name) as the libraries take it.
inline std::string ToStdString(const QString& text) {
    return text.toStdString();
}

}  // namespace quarn
