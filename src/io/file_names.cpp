#include "io/file_names.h"

namespace quarn {

namespace {

// Where the character before `end` starts in UTF-8 text (its continuation bytes skipped).
std::size_t PreviousCharacter(const std::string& text, std::size_t end) {
    std::size_t at = end - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

}  // namespace

std::string CompleteExtension(const std::string& name, const std::string& extension) {
    if (name.empty()) return name + extension;
    // The fourth character from the end, or the first one of a shorter name.
    std::size_t at = name.size();
    for (int back = 0; back < 4 && at > 0; ++back) at = PreviousCharacter(name, at);
    return name[at] == '.' ? name : name + extension;
}

}  // namespace quarn
