#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace quarn::cli {

// quarn-kiv crop, flip, rotate and paste: the region operations on whole files. Each keeps the
// input's palette, transparent index and palette length, and its raw layout while the size stays.

// Whether name is one of them.
bool IsRegionCommand(const std::string& name);

// Runs the region command `name` on the arguments after it; returns the exit status. A usage
// error is thrown as UsageError; a crop rectangle that reaches outside a picture refuses that file
// and makes the status 2 (as for a wrong argument), the other files still done.
int RunRegionCommand(const std::string& name, const std::vector<std::string>& arguments,
                     const Options& options);

// Their lines of the usage text, each "  quarn-kiv ...\n".
std::string RegionUsage();

}  // namespace quarn::cli
