#include "document/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "document/errors.h"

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

std::vector<std::uint8_t> ReadWholeFile(const QString& path, std::int64_t maxBytes) {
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
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrinks while it is read ends early: that is a failed read, not a short picture.
    if (size > 0 && file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
        throw EditorError(
            QStringLiteral("Cannot read \"%1\": %2").arg(DisplayName(path), file.errorString()));
    }
    return bytes;
}

void WriteFileAtomically(const QString& path, const void* data, std::size_t size) {
    // QSaveFile writes a temporary file beside the target and renames it into place on commit;
    // until then the existing file is untouched, and a failed write leaves it as it was.
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw EditorError(QStringLiteral("Cannot write \"%1\": %2").arg(DisplayName(path), reason));
    };
    if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
    const qint64 written = file.write(static_cast<const char*>(data), static_cast<qint64>(size));
    if (written != static_cast<qint64>(size)) fail(file.errorString());
    if (!file.commit()) fail(file.errorString());
}
