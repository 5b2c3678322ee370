#include "io/system_reason.h"

#include <locale.h>
#include <string.h>

namespace quarn {

namespace {

// The environment's locale for messages, made once (thread-safe) and kept for the process's life;
// the C locale's words where the environment names none the system has.
locale_t MessagesLocale() {
    static const locale_t locale = [] {
        locale_t made = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(0));
        return made != static_cast<locale_t>(0)
                   ? made
                   : ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }();
    return locale;
}

}  // namespace

std::string SystemReason(int error) {
    const locale_t locale = MessagesLocale();
    if (locale == static_cast<locale_t>(0)) return ::strerror(error);
    return ::strerror_l(error, locale);
}

}  // namespace quarn
