#include "cli/argument_text.h"

#include <cstddef>
#include <limits>

namespace quarn::cli {

namespace {

// The white space allowed around a number: ASCII's alone, as the tool has always read numbers
// (a no-break space before one is refused).
std::string_view TrimmedAscii(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::int64_t> WholeNumber(std::string_view typed) {
    const std::string_view text = TrimmedAscii(typed);
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++at;
    if (at == text.size()) return std::nullopt;
    // Gathered as a negative number, which reaches one further than a positive one.
    constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') return std::nullopt;
        const int digit = c - '0';
        if (value < (kLeast + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    if (value == kLeast) return std::nullopt;
    return -value;
}

std::optional<int> WholeInt(std::string_view text) {
    const std::optional<std::int64_t> value = WholeNumber(text);
    if (!value || *value < std::numeric_limits<int>::min() ||
        *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

bool StartsWithDigit(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

}  // namespace quarn::cli
