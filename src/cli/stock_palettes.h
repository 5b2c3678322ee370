#pragma once

#include <string>

namespace quarn::cli {

// A palette option or info file given by the bare name of a stock palette ("Quarn1.dat" or
// "Quarn2.dat", no folder) that is not in the current folder: the stock palette in dataFolder, so
// `--palette Quarn1.dat` works from any folder once the programs are installed. A file of that name
// in the current folder comes first; every other path, and a stock name whose stock file is not
// there either, is returned as it was (its read then says what is wrong).
std::string StockPaletteOr(const std::string& path, const std::string& dataFolder);

// The data folder of the running program: DataFolder of its executable's folder (empty where the
// system does not say where the executable is).
std::string ProgramDataFolder();

}  // namespace quarn::cli
