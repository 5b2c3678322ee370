#include "cli/output_plan.h"

#include <sys/stat.h>

#include <map>

#include "cli/file_paths.h"
#include "core/text.h"
#include "io/file_names.h"

namespace quarn::cli {

namespace {

// The same file, by any name: a hard link or a path through a symbolic link still names the
// input, so the two are compared by device and inode when both exist.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return CleanAbsolutePath(a) == CleanAbsolutePath(b);
}

// The key under which two outputs are the same file before either exists.
std::string OutputKey(const std::string& path) {
    return CanonicalFolderOf(path) + '/' + std::string(FileNameOf(path));
}

}  // namespace

void PlanOutputs(std::vector<FileJob>& jobs, bool force) {
    std::map<std::string, std::string> writers;  // output key -> the input that writes it
    for (FileJob& job : jobs) {
        if (!job.refusal.empty()) continue;
        if (SameFile(job.input, job.output)) {
            job.refusal = Substitute("the output \"%1\" is the input itself", {job.output});
            continue;
        }
        const std::string key = OutputKey(job.output);
        if (const auto earlier = writers.find(key); earlier != writers.end()) {
            job.refusal = Substitute("\"%1\" would also be written from \"%2\"",
                                     {job.output, earlier->second});
            continue;
        }
        if (!force && PathExists(job.output)) {
            job.refusal = Substitute("\"%1\" exists already (--force replaces it)", {job.output});
            continue;
        }
        writers.emplace(key, job.input);
    }
}

std::string OutputInFolder(const std::string& input, const std::string& folder,
                           const std::string& extension) {
    return PathInFolder(folder, std::string(BaseNameOf(input)) + '.' + extension);
}

}  // namespace quarn::cli
