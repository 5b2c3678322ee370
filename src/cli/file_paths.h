#pragma once

#include <string>
#include <string_view>

namespace quarn::cli {

// The file names quarn-kiv makes and compares, worked out on the text of a path as the user gave
// it, so that every message shows the path in the user's own spelling.

// The last part of a path, after its last "/" (empty for a path ending in "/").
std::string_view FileNameOf(std::string_view path);

// A file name's extension: what follows its last dot, without the dot ("png" for "a.b.png",
// "png" for ".png", empty without a dot).
std::string_view SuffixOf(std::string_view path);

// A file name without its extension: up to its last dot ("a.b" for "a.b.png", the whole name
// without a dot).
std::string_view BaseNameOf(std::string_view path);

// name in folder: "folder/name" (one "/" at the end of folder is dropped first; an empty folder is
// the current one, "."). A name starting with "/" is a path of its own and is returned as it is.
std::string PathInFolder(std::string_view folder, std::string_view name);

// Makes the folder and every missing folder above it; true when it is a folder afterwards (also
// when it was one already). An empty path is none.
bool MakeFolders(const std::string& folder);

// The folder a path lies in, as CleanAbsolutePath gives it; where that folder exists, its
// canonical path (every link resolved) instead.
std::string CanonicalFolderOf(const std::string& path);

}  // namespace quarn::cli
