#pragma once

#include <string_view>

namespace quarn {

// Text typed by the user as a whole number: an optional "+" or "-" followed by one or more decimal
// digits, within the signed 32-bit range. White space around the number is allowed (a pasted
// " 640 "); nothing else is (no space inside, no hexadecimal). Any other text throws EditorError
// "'<text>' is not a valid integer value", the text quoted as it was given.
int StrToInt(std::string_view text);

}  // namespace quarn
