#pragma once

// quarn-kiv run in-process as the executable runs it, and the command lines the tests build.

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "cli/commands.h"

namespace quarn {

using Arguments = std::vector<std::string>;

inline int RunKiv(const Arguments& arguments) {
    return cli::RunCommandLine(arguments);
}

// The pieces of a command line, one after the other.
inline Arguments Joined(std::initializer_list<Arguments> pieces) {
    Arguments all;
    for (const Arguments& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

inline bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The names of the files (not folders) in folder, sorted.
inline std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quarn
