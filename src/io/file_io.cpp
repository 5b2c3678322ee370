#include "io/file_io.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <mutex>

#include "core/errors.h"
#include "core/text.h"
#include "io/file_names.h"
#include "io/file_reader.h"
#include "io/system_reason.h"

namespace quarn {

std::string DisplayName(const std::string& path) {
    return path;
}

namespace {

template <typename Bytes>
Bytes ReadWhole(const std::string& path, std::int64_t maxBytes) {
    FileReader file(path);
    const std::int64_t size = file.size();
    if (size > maxBytes) {
        throw EditorError(Substitute("Cannot open \"%1\": the file is too large (%2 bytes).",
                                     {DisplayName(path), size}));
    }
    Bytes bytes(static_cast<std::size_t>(size));
    // A file that shrinks while it is read ends early: that is a failed read, not a short picture.
    if (size > 0) file.read(bytes.data(), size);
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::int64_t maxBytes) {
    return ReadWhole<std::vector<std::uint8_t>>(path, maxBytes);
}

UnsetBytes ReadFileBytes(const std::string& path, std::int64_t maxBytes) {
    return ReadWhole<UnsetBytes>(path, maxBytes);
}

namespace {

[[noreturn]] void FailWrite(const std::string& path, const std::string& reason) {
    throw EditorError(Substitute("Cannot write \"%1\": %2", {DisplayName(path), reason}));
}

// The file a save through path replaces: the end of its chain of symbolic links, so that the links
// stay links. A link to a file that does not exist yet names the file to create.
std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : PATH_MAX,
                           '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) FailWrite(path, SystemReason(errno));
        if (static_cast<std::size_t>(length) >= target.size())
            FailWrite(path, SystemReason(ENAMETOOLONG));
        target.resize(static_cast<std::size_t>(length));
        if (!target.starts_with('/')) {
            const std::size_t slash = current.rfind('/');
            if (slash != std::string::npos) target.insert(0, current, 0, slash + 1);
        }
        current = target;
    }
    FailWrite(path, SystemReason(ELOOP));
}

std::string FolderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

// The folder as the user knows it, also where the path given was relative.
std::string FolderName(const std::string& folder) {
    return DisplayName(CleanAbsolutePath(folder));
}

// A random word for a temporary file's name: other writers' names are not ours to guess.
std::string RandomWord() {
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != sizeof value)
        value = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
                static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&value));
    std::string word;
    do {
        word += "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36];
        value /= 36;
    } while (value != 0);
    return word;
}

// A new, empty file beside the target, made by this call alone; removed again unless committed.
class TemporaryFile {
public:
    TemporaryFile(const std::string& path, const std::string& target, const std::string& folder) {
        // A hidden name from the target's (clipped, to stay within the 255-byte name limit).
        const std::string name = target.substr(target.rfind('/') + 1).substr(0, 200);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate =
                (folder == "/" ? folder : folder + '/') + '.' + name + '.' + RandomWord() + ".tmp";
            // 0666 as any new file: the user's umask decides the rest.
            fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                path_ = candidate;
                return;
            }
            error = errno;
            if (error != EEXIST) break;
        }
        FailWrite(path, Substitute("the folder \"%1\" does not let the editor create a temporary "
                                   "file there (%2).",
                                   {FolderName(folder), SystemReason(error)}));
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the file; returns the error number, or 0.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        // After EINTR Linux has released the descriptor, and fsync has already stored the bytes.
        return result != 0 && errno != EINTR ? errno : 0;
    }
    // The file now lives under another name: nothing to remove.
    void keep() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

// Writes every byte, or returns the error number that stopped it.
int WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return ENOSPC;  // no progress and no reason: the disk takes no more
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// The file systems written to with Durability::Later and not yet synced, one folder on each (by
// device), for SyncWrittenFiles. A batch writes from several threads.
std::mutex gUnsyncedMutex;
std::map<dev_t, std::string> gUnsynced;

void RememberUnsynced(const std::string& folder, dev_t device) {
    const std::lock_guard lock(gUnsyncedMutex);
    gUnsynced.try_emplace(device, folder);
}

// Makes the rename itself durable. Best effort: some file systems cannot sync a folder.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         Durability durability) {
    if (path.empty()) FailWrite(path, "the file has no name.");
    const std::string target = ResolveLinks(path);
    const std::string folder = FolderOf(target);

    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            FailWrite(path, Substitute("the folder \"%1\" does not exist.", {FolderName(folder)}));
        FailWrite(path, Substitute("the folder \"%1\" cannot be reached (%2).",
                                   {FolderName(folder), SystemReason(error)}));
    }
    if (!S_ISDIR(folderStat.st_mode))
        FailWrite(path, Substitute("\"%1\" is not a folder.", {FolderName(folder)}));

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) FailWrite(path, "it is a folder.");
        if (!S_ISREG(old.st_mode)) FailWrite(path, "it is not a regular file.");
        // The folder would let a rename replace a read-only file, but a user who made the file
        // read-only does not want it overwritten by a save.
        if (::access(target.c_str(), W_OK) != 0) FailWrite(path, SystemReason(errno));
    }

    // The new bytes go to a temporary file beside the target and replace it by one rename, so the
    // old file stays whole until every byte of the new one is known to be stored.
    TemporaryFile temporary(path, target, folder);
    if (exists) {
        // The replacement keeps the old file's owner where allowed, and its permissions.
        if (::fchown(temporary.fd(), old.st_uid, old.st_gid) != 0) {
            // Not the owner's to give: the file becomes the saving user's, as any file they make.
        }
        if (::fchmod(temporary.fd(), old.st_mode & 0777) != 0) FailWrite(path, SystemReason(errno));
    }
    if (const int error = WriteAll(temporary.fd(), static_cast<const char*>(data), size))
        FailWrite(path, SystemReason(error));
    const bool syncNow = durability == Durability::Now;
    if (syncNow && ::fsync(temporary.fd()) != 0 && errno != EINVAL)
        FailWrite(path, SystemReason(errno));
    if (const int error = temporary.close()) FailWrite(path, SystemReason(error));
    if (::rename(temporary.path().c_str(), target.c_str()) != 0)
        FailWrite(path, SystemReason(errno));
    temporary.keep();
    if (syncNow)
        SyncFolder(folder);
    else
        RememberUnsynced(folder, folderStat.st_dev);
}

void SyncWrittenFiles() {
    std::vector<std::string> folders;
    {
        const std::lock_guard lock(gUnsyncedMutex);
        for (auto& [device, folder] : gUnsynced) folders.push_back(std::move(folder));
        gUnsynced.clear();
    }
    for (const std::string& folder : folders) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A folder gone since: the whole system's sync still stores what was written there.
        if (fd < 0 || ::syncfs(fd) != 0) ::sync();
        if (fd >= 0) ::close(fd);
    }
}

}  // namespace quarn
