#pragma once

#include <QString>
#include <vector>

namespace quarn::cli {

// One file of a command: what it reads, what it writes, and why it was refused (empty while it
// may go ahead).
struct FileJob {
    QString input;
    QString output;
    QString refusal;
};

// Decides, before anything is read, which outputs may be written: an output that exists is
// refused unless force (a safe write would replace it), an output that is its own input (the same
// file, by any name) is refused, and of two jobs that would write the same file the second is
// refused. Jobs already refused stay as they are.
void PlanOutputs(std::vector<FileJob>& jobs, bool force);

// The file IN written under folder with its own base name and extension (for example "png").
QString OutputInFolder(const QString& input, const QString& folder, const QString& extension);

}  // namespace quarn::cli
