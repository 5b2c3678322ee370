#pragma once

#include <string>

namespace quarn {

// Appends extension (a dot and three letters) unless the fourth character from the end of name is
// already a dot; only the dot's position is looked at. Characters, not bytes: a name ending in
// letters outside ASCII is looked at as the user sees it.
std::string CompleteExtension(const std::string& name, const std::string& extension);

// Whether anything is at path (a symbolic link counts by what it points to).
bool PathExists(const std::string& path);

// Whether path is a regular file (a symbolic link counts by what it points to).
bool IsRegularFile(const std::string& path);

// The absolute form of path (a relative one taken from the current folder) with "." and ".."
// parts and doubled "/" taken out by the text alone, no link followed, and no "/" at its end: a
// folder as the user knows it, for messages and for telling two spellings of one place apart.
std::string CleanAbsolutePath(const std::string& path);

}  // namespace quarn
