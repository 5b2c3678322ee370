#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace quarn::cli {

// quarn-kiv slice and join: a sheet of equal cells cut into one picture a cell, and pictures of
// one size built into a sheet. Indices move as they are, so a sheet sliced and joined back under
// the same grid is the same picture and palette.

// slice --tile WxH[+X+Y][,gap=N] IN --out-dir DIR [--to FORMAT] [--skip-empty]; returns the exit
// status, throws UsageError for a wrong command line.
int RunSlice(const std::vector<std::string>& arguments, const Options& options);

// join --columns N [--gap N] [--background INDEX] [--match-palette] IN... OUT; returns the exit
// status, throws UsageError for a wrong command line.
int RunJoin(const std::vector<std::string>& arguments, const Options& options);

// Their lines of the usage text, each "  quarn-kiv ...\n".
std::string SheetUsage();

}  // namespace quarn::cli
