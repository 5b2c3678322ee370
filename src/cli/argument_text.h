#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quarn::cli {

// The whole numbers of a command line, as quarn-kiv has always read them.

// A whole number in decimal: ASCII white space around it allowed, then an optional "+" or "-",
// then digits only (leading zeros allowed); nothing when the text is not that or the number does
// not fit in 64 bits. " 3", "+3" and "03" are 3; "0x3", "3.0", "1e1" and "+ 3" are nothing.
std::optional<std::int64_t> WholeNumber(std::string_view text);

// The same within the range of an int.
std::optional<int> WholeInt(std::string_view text);

// Whether text starts with a decimal digit 0 to 9.
bool StartsWithDigit(std::string_view text);

}  // namespace quarn::cli
