#include "formats/picture_read_ahead.h"

#include <sys/stat.h>

#include <cstdint>
#include <future>
#include <string>
#include <utility>

namespace quarn {

namespace {

// What says a file is still the one that was read: its size and modification time, to the
// nanosecond the file system keeps. A path that is not a regular file (after links) has none.
struct FileStamp {
    std::int64_t size = -1;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    static FileStamp Of(const std::string& path) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
        return {static_cast<std::int64_t>(info.st_size),
                static_cast<std::int64_t>(info.st_mtim.tv_sec),
                static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
    }
    bool operator==(const FileStamp&) const = default;
};

struct ReadAhead {
    std::string path;
    PictureFormat format = PictureFormat::Raw;
    FileStamp stamp;
    std::future<Bitmap> picture;  // its destructor waits for the thread
};

// Only the window's thread touches this; the reading thread owns nothing but its promise.
std::optional<ReadAhead>& Pending() {
    static std::optional<ReadAhead> pending;
    return pending;
}

}  // namespace

void StartPictureReadAhead(const std::string& path, PictureFormat format) {
    DropPictureReadAhead();
    ReadAhead ahead{path, format, FileStamp::Of(path), {}};
    ahead.picture =
        std::async(std::launch::async, [path, format] { return ReadPictureFile(path, format); });
    Pending() = std::move(ahead);
}

std::optional<Bitmap> TakePictureReadAhead(const std::string& path, PictureFormat format) {
    std::optional<ReadAhead>& pending = Pending();
    if (!pending || pending->path != path || pending->format != format) return std::nullopt;
    ReadAhead ahead = std::move(*pending);
    pending.reset();
    ahead.picture.wait();
    // Read from the file as it was: changed since, it is read again.
    if (ahead.stamp.size < 0 || !(FileStamp::Of(path) == ahead.stamp)) return std::nullopt;
    return ahead.picture.get();  // rethrows the reading's EditorError
}

void DropPictureReadAhead() {
    std::optional<ReadAhead>& pending = Pending();
    if (pending && pending->picture.valid()) pending->picture.wait();
    pending.reset();
}

}  // namespace quarn
