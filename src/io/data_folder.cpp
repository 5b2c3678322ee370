#include "io/data_folder.h"

#include <QDir>
#include <QFileInfo>

namespace quarn {

namespace {

QString WithSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

}  // namespace

QString DataFolder(const QString& programDir) {
    // No folder known (a document that was never given one): names stay relative, as before.
    if (programDir.isEmpty()) return QString();
    const QString beside = WithSeparator(programDir);
    // bin/../share/NAME: cleaned so that messages and tests see a plain path.
    const QString installed =
        QDir::cleanPath(beside + QStringLiteral("../share/") + QLatin1String(kDataFolderName));
    if (QFileInfo(installed).isDir()) return WithSeparator(installed);
    return beside;
}

}  // namespace quarn
