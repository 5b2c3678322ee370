#include "io/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "core/errors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace quarn {

QString DisplayName(const QString& path) {
    return QDir::toNativeSeparators(path);
}

bool OpenForReading(QFile& file, QString& reason) {
    const QFileInfo info(file.fileName());
    if (!info.exists()) {
        reason = QStringLiteral("No such file");
        return false;
    }
    if (!info.isFile()) {
        reason = QStringLiteral("Not a regular file");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    return true;
}

namespace {

template <typename Bytes>
Bytes ReadWhole(const QString& path, std::int64_t maxBytes) {
    QFile file(path);
    QString reason;
    if (!OpenForReading(file, reason))
        throw EditorError(QStringLiteral("Cannot open \"%1\": %2").arg(DisplayName(path), reason));
    const std::int64_t size = file.size();
    if (size > maxBytes) {
        throw EditorError(QStringLiteral("Cannot open \"%1\": the file is too large (%2 bytes).")
                              .arg(DisplayName(path))
                              .arg(size));
    }
    Bytes bytes(static_cast<std::size_t>(size));
    // A file that shrinks while it is read ends early: that is a failed read, not a short picture.
    if (size > 0 && file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
        throw EditorError(
            QStringLiteral("Cannot read \"%1\": %2").arg(DisplayName(path), file.errorString()));
    }
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const QString& path, std::int64_t maxBytes) {
    return ReadWhole<std::vector<std::uint8_t>>(path, maxBytes);
}

UnsetBytes ReadFileBytes(const QString& path, std::int64_t maxBytes) {
    return ReadWhole<UnsetBytes>(path, maxBytes);
}

namespace {

// The system's own words for an error number ("No space left on device").
QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void FailWrite(const QString& path, const QString& reason) {
    throw EditorError(QStringLiteral("Cannot write \"%1\": %2").arg(DisplayName(path), reason));
}

// The file a save through path replaces: the end of its chain of symbolic links, so that the links
// stay links. A link to a file that does not exist yet names the file to create.
QByteArray ResolveLinks(const QString& path) {
    QByteArray current = QFile::encodeName(path);
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        QByteArray target(static_cast<int>(st.st_size > 0 ? st.st_size + 1 : PATH_MAX), '\0');
        const ssize_t length = ::readlink(current.constData(), target.data(), target.size());
        if (length < 0) FailWrite(path, SystemReason(errno));
        if (length >= target.size()) FailWrite(path, SystemReason(ENAMETOOLONG));
        target.truncate(static_cast<int>(length));
        if (!target.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            target.prepend(slash < 0 ? QByteArray() : current.left(slash + 1));
        }
        current = target;
    }
    FailWrite(path, SystemReason(ELOOP));
}

QByteArray FolderOf(const QByteArray& file) {
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return file.left(slash);
}

// The folder as the user knows it, also where the path given was relative.
QString FolderName(const QByteArray& folder) {
    return DisplayName(QFileInfo(QFile::decodeName(folder)).absoluteFilePath());
}

// A new, empty file beside the target, made by this call alone; removed again unless committed.
class TemporaryFile {
public:
    TemporaryFile(const QString& path, const QByteArray& target, const QByteArray& folder) {
        // A hidden name from the target's (clipped, to stay within the 255-byte name limit).
        const QByteArray name = target.mid(target.lastIndexOf('/') + 1).left(200);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate =
                (folder == "/" ? folder : folder + '/') + '.' + name + '.' +
                QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
            // 0666 as any new file: the user's umask decides the rest.
            fd_ = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ >= 0) {
                path_ = candidate;
                return;
            }
            error = errno;
            if (error != EEXIST) break;
        }
        FailWrite(path, QStringLiteral("the folder \"%1\" does not let the editor create a "
                                       "temporary file there (%2).")
                            .arg(FolderName(folder), SystemReason(error)));
    }
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.isEmpty()) ::unlink(path_.constData());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_; }
    const QByteArray& path() const { return path_; }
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
    QByteArray path_;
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

// Makes the rename itself durable. Best effort: some file systems cannot sync a folder.
void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void WriteFileAtomically(const QString& path, const void* data, std::size_t size,
                         Durability durability) {
    if (path.isEmpty()) FailWrite(path, QStringLiteral("the file has no name."));
    const QByteArray target = ResolveLinks(path);
    const QByteArray folder = FolderOf(target);
    const QString folderName = FolderName(folder);

    struct stat folderStat {};
    if (::stat(folder.constData(), &folderStat) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            FailWrite(path, QStringLiteral("the folder \"%1\" does not exist.").arg(folderName));
        FailWrite(path, QStringLiteral("the folder \"%1\" cannot be reached (%2).")
                            .arg(folderName, SystemReason(errno)));
    }
    if (!S_ISDIR(folderStat.st_mode))
        FailWrite(path, QStringLiteral("\"%1\" is not a folder.").arg(folderName));

    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) FailWrite(path, QStringLiteral("it is a folder."));
        if (!S_ISREG(old.st_mode)) FailWrite(path, QStringLiteral("it is not a regular file."));
        // The folder would let a rename replace a read-only file, but a user who made the file
        // read-only does not want it overwritten by a save.
        if (::access(target.constData(), W_OK) != 0) FailWrite(path, SystemReason(errno));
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
    if (::rename(temporary.path().constData(), target.constData()) != 0)
        FailWrite(path, SystemReason(errno));
    temporary.keep();
    if (syncNow) SyncFolder(folder);
}

void SyncWrittenFiles() {
    ::sync();
}

}  // namespace quarn
