#include "io/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/errors.h"
#include "core/text.h"
#include "io/file_io.h"
#include "io/system_reason.h"

namespace quarn {

namespace {

// Opens path for reading only, refusing anything but a regular file: a pipe or a device could
// block the editor in a read or never end. Opening does not wait (O_NONBLOCK: a pipe with no
// writer would block the open itself); reads then wait as usual. Returns the descriptor, or -1
// with the reason.
int OpenRegularFile(const std::string& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        reason = errno == ENOENT ? "No such file" : SystemReason(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "Not a regular file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

FileReader::FileReader(const std::string& path) : path_(path) {
    std::string reason;
    fd_ = OpenRegularFile(path, reason);
    if (fd_ < 0)
        throw EditorError(Substitute("Cannot open \"%1\": %2", {DisplayName(path_), reason}));
    struct stat st {};
    ::fstat(fd_, &st);
    size_ = st.st_size;
}

FileReader::~FileReader() {
    if (fd_ >= 0) ::close(fd_);
}

void FileReader::Fail(const std::string& reason) const {
    throw EditorError(Substitute("Cannot read \"%1\": %2", {DisplayName(path_), reason}));
}

void FileReader::seek(std::int64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) Fail(SystemReason(errno));
}

void FileReader::read(std::uint8_t* target, std::int64_t count) {
    while (count > 0) {
        const ssize_t got = ::read(fd_, target, static_cast<std::size_t>(count));
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(SystemReason(errno));
        }
        // A short read is a file that ended or changed under us.
        if (got == 0) Fail("the file ended early");
        target += got;
        count -= got;
    }
}

std::vector<std::uint8_t> FileReader::read(std::int64_t count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    read(bytes.data(), count);
    return bytes;
}

bool FileReader::atEnd() {
    char extra = 0;
    for (;;) {
        const ssize_t got = ::read(fd_, &extra, 1);
        if (got < 0 && errno == EINTR) continue;
        return got == 0;
    }
}

}  // namespace quarn
