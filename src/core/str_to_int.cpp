#include "core/str_to_int.h"

#include <cstdint>
#include <limits>

#include "core/errors.h"

namespace quarn {

namespace {

[[noreturn]] void Refuse(const QString& text) {
    throw EditorError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace

int StrToInt(const QString& typed) {
    const QString text = typed.trimmed();
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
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
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9') Refuse(typed);
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit) Refuse(typed);
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

}  // namespace quarn
