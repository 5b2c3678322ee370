#pragma once

#include <functional>
#include <vector>

#include "cli/output_plan.h"

namespace quarn::cli {

// Runs work on every job that is not refused, up to `threads` at once (at least one). A job whose
// work throws is refused with the error's message; the others go on. Every refusal is reported on
// standard error as "quarn-kiv: INPUT: reason", in the jobs' order. With progress, a line on
// standard error counts the files done (for a terminal). Returns 0 when every job was done, 1
// when one or more were refused.
int RunJobs(std::vector<FileJob>& jobs, int threads,
            const std::function<void(const FileJob&)>& work, bool progress);

// The number of jobs to run at once when none is asked for: the machine's cores.
int DefaultThreads();

}  // namespace quarn::cli
