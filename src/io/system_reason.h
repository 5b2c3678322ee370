#pragma once

#include <string>

namespace quarn {

// The system's own words for an error number ("No space left on device"), in the user's language
// where the system has it (the locale of the environment: LC_MESSAGES, LC_ALL, LANG), whatever
// locale the program runs in. Looked up when first needed, so a program that never fails never
// loads the locale's files (quarn-kiv starts in the C locale for that reason).
std::string SystemReason(int error);

}  // namespace quarn
