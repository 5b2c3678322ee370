#include "formats/picture_read_ahead.h"

#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <future>
#include <utility>

namespace quarn {

namespace {

// What says a file is still the one that was read: its size and modification time.
struct FileStamp {
    qint64 size = -1;
    qint64 modifiedMs = -1;

    static FileStamp Of(const QString& path) {
        const QFileInfo info(path);
        if (!info.isFile()) return {};
        return {info.size(), info.lastModified().toMSecsSinceEpoch()};
    }
    bool operator==(const FileStamp&) const = default;
};

struct ReadAhead {
    QString path;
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

void StartPictureReadAhead(const QString& path, PictureFormat format) {
    // Qt takes the first thread that asks for its thread data as the program's main thread; the
    // reader's first QFile would ask for it too, racing QApplication. The caller asks first.
    QThread::currentThread();
    DropPictureReadAhead();
    ReadAhead ahead{path, format, FileStamp::Of(path), {}};
    ahead.picture =
        std::async(std::launch::async, [path, format] { return ReadPictureFile(path, format); });
    Pending() = std::move(ahead);
}

std::optional<Bitmap> TakePictureReadAhead(const QString& path, PictureFormat format) {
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
