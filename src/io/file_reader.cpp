#include "io/file_reader.h"

#include "core/errors.h"
#include "io/file_io.h"

namespace quarn {

FileReader::FileReader(const QString& path) : path_(path), file_(path) {
    QString reason;
    if (!OpenForReading(file_, reason))
        throw EditorError(QStringLiteral("Cannot open \"%1\": %2").arg(DisplayName(path_), reason));
    size_ = file_.size();
}

void FileReader::Fail(const QString& reason) const {
    throw EditorError(QStringLiteral("Cannot read \"%1\": %2").arg(DisplayName(path_), reason));
}

void FileReader::seek(std::int64_t offset) {
    if (!file_.seek(offset)) Fail(file_.errorString());
}

void FileReader::read(std::uint8_t* target, std::int64_t count) {
    while (count > 0) {
        const qint64 got = file_.read(reinterpret_cast<char*>(target), count);
        if (got < 0) Fail(file_.errorString());
        // A short read is a file that ended or changed under us.
        if (got == 0) Fail(QStringLiteral("the file ended early"));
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
    return file_.read(&extra, 1) == 0;
}

}  // namespace quarn
