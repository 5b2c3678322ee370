/*
 * Splits and joins paths as text, while MakeFolders and CanonicalFolderOf also ask the file
 * system. SuffixOf and BaseNameOf both start from FileNameOf, so a dot in a folder's name is not
 * taken for an extension.
 */
#include "cli/file_paths.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "io/file_names.h"

namespace quarn::cli {

std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view SuffixOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string_view BaseNameOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    // Without a dot, rfind gives npos and the whole name is kept; ".png" gives an empty base name.
    return name.substr(0, name.rfind('.'));
}

std::string PathInFolder(std::string_view folder, std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::string path(folder.empty() ? std::string_view(".") : folder);
    // The size check keeps the root: "/" and "a" give "/a".
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    if (name.empty()) return path;
    if (path.back() != '/') path += '/';
    return path.append(name);
}

bool MakeFolders(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Decides the result, because create_directories returns false for a folder that existed
    // already.
    return std::filesystem::is_directory(folder, error);
}

std::string CanonicalFolderOf(const std::string& path) {
    const std::string absolute = CleanAbsolutePath(path);
    const std::size_t slash = absolute.rfind('/');
    const std::string folder = slash == 0 ? "/" : absolute.substr(0, slash);
    // realpath allocates the result with malloc, hence free; null leaves the unresolved folder.
    const std::unique_ptr<char, decltype(&std::free)> canonical(::realpath(folder.c_str(), nullptr),
                                                                &std::free);
    return canonical ? std::string(canonical.get()) : folder;
}

}  // namespace quarn::cli
