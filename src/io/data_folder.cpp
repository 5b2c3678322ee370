#include "io/data_folder.h"

#include <filesystem>
#include <system_error>

namespace quarn {

namespace {

std::string WithSeparator(std::string folder) {
    if (!folder.ends_with('/')) folder += '/';
    return folder;
}

}  // namespace

std::string DataFolder(const std::string& programDir) {
    // No folder known (a document that was never given one): names stay relative, as before.
    if (programDir.empty()) return {};
    const std::string beside = WithSeparator(programDir);
    // bin/../share/NAME: cleaned so that messages and tests see a plain path.
    const std::filesystem::path installed =
        (std::filesystem::path(beside) / "../share" / kDataFolderName).lexically_normal();
    std::error_code error;
    if (std::filesystem::is_directory(installed, error)) return WithSeparator(installed.string());
    return beside;
}

}  // namespace quarn
