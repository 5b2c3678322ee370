#pragma once

#include <QString>
#include <ostream>

// Readable QStrings in test failures, as their UTF-8 text in quotes. In the global namespace,
// QString's own: gtest calls PrintTo unqualified, so only argument-dependent lookup finds it.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
