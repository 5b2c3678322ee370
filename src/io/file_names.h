#pragma once

#include <QString>

namespace quarn {

// Appends extension (a dot and three letters) unless the fourth character from the end of name is
// already a dot; only the dot's position is looked at.
QString CompleteExtension(const QString& name, const QString& extension);

}  // namespace quarn
