#include "document/file_moves.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "io/file_names.h"

namespace quarn {

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (!PathExists(from)) return false;
#ifdef RENAME_NOREPLACE
    // The system refuses an existing target in the rename itself: no other program can slip a
    // file in between a look and the move.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only a file system that cannot refuse in the rename goes on to look first.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    if (PathExists(to)) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

void RemoveFileIfThere(const std::string& path) {
    if (PathExists(path)) ::unlink(path.c_str());
}

}  // namespace quarn
