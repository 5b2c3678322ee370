#pragma once

#include <string>
#include <vector>

namespace quarn::cli {

// The command line of quarn-kiv without the program's name: runs the command and returns the exit
// status: 0 when every file was done, 1 when one or more were refused (each refusal is on standard
// error with the file's name and the reason), 2 for a usage error (with a message).
int RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace quarn::cli
