#include "cli/stock_palettes.h"

#include <filesystem>
#include <system_error>

#include "cli/file_paths.h"
#include "io/data_folder.h"
#include "io/file_names.h"

namespace quarn::cli {

std::string StockPaletteOr(const std::string& path, const std::string& dataFolder) {
    if (path != "Quarn1.dat" && path != "Quarn2.dat") return path;
    if (PathExists(path) || dataFolder.empty()) return path;
    const std::string stock = dataFolder + path;
    return IsRegularFile(stock) ? stock : path;
}

std::string ProgramDataFolder() {
    // The running executable, its links resolved: where the editor looks for its data too.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return DataFolder(error ? std::string() : program.parent_path().string());
}

}  // namespace quarn::cli
