#include "core/str_to_int.h"

#include <cstdint>
#include <limits>

#include "core/errors.h"
#include "core/text.h"

namespace quarn {

namespace {

[[noreturn]] void Refuse(std::string_view text) {
    throw EditorError(Substitute("'%1' is not a valid integer value", {text}));
}

}  // namespace

int StrToInt(std::string_view typed) {
    const std::string_view text = Trimmed(typed);
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size()) Refuse(typed);

    // The magnitude is gathered in 64 bits and checked after every digit, so no length of digits
    // can overflow it; the negative side reaches one further than the positive.
    const std::int64_t limit = negative
                                   ? -static_cast<std::int64_t>(std::numeric_limits<int>::min())
                                   : std::numeric_limits<int>::max();
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') Refuse(typed);
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) Refuse(typed);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace quarn
