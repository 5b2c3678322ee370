#pragma once

#include <string>
#include <vector>

namespace quarn::cli {

// One file of a command: what it reads, what it writes, and why it was refused (empty while it
// may go ahead).
struct FileJob {
    std::string input;
    std::string output;
    std::string refusal;
};

// Decides, before anything is read, which outputs may be written: an output that exists is
// refused unless force (a safe write would replace it), an output that is its own input (the same
// file, by any name) is refused, and of two jobs that would write the same file the second is
// refused. Jobs already refused stay as they are.
void PlanOutputs(std::vector<FileJob>& jobs, bool force);

// The file IN written under folder with its own base name and extension (for example "png").
std::string OutputInFolder(const std::string& input, const std::string& folder,
                           const std::string& extension);

}  // namespace quarn::cli
