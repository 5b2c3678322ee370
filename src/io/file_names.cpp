/*
 * Edits names and paths as text, asking the system only for a stat or the current folder. The two
 * stat checks turn every failure into false, so a path that cannot be reached reads the same as
 * one that is absent. No state is shared between the functions.
 */
#include "io/file_names.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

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
    // For "a.png" four steps back from 5 land on the dot at 1; "ab" stops at 0 after two, so its
    // first character is tested instead.
    for (int back = 0; back < 4 && at > 0; ++back) at = PreviousCharacter(name, at);
    return name[at] == '.' ? name : name + extension;
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string CleanAbsolutePath(const std::string& path) {
    std::string absolute = path;
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        absolute = std::filesystem::current_path(error).string() + '/' + absolute;
    }
    // The parts are views into absolute, which must stay unchanged until clean is built.
    std::vector<std::string_view> parts;
    std::string_view rest = absolute;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // At the root there is nothing to drop, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string clean;
    for (const std::string_view part : parts) clean.append("/").append(part);
    return clean.empty() ? "/" : clean;
}

}  // namespace quarn
