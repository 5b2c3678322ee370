#pragma once

#include <QString>

namespace quarn {

// Text typed by the user as a whole number: an optional "+" or "-" followed by one or more decimal
// digits, nothing else (no spaces, no hexadecimal), within the signed 32-bit range. Any other text
// throws EditorError "'<text>' is not a valid integer value", the text quoted as it was given.
int StrToInt(const QString& text);

}  // namespace quarn
