#include "cli/output_plan.h"

#include <sys/stat.h>
#include <QDir>
#include <QFileInfo>

#include <map>

namespace quarn::cli {

namespace {

// The same file, by any name: a hard link or a path through a symbolic link still names the
// input, so the two are compared by device and inode when both exist.
bool SameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The key under which two outputs are the same file before either exists.
QString OutputKey(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

}  // namespace

void PlanOutputs(std::vector<FileJob>& jobs, bool force) {
    std::map<QString, QString> writers;  // output key -> the input that writes it
    for (FileJob& job : jobs) {
        if (!job.refusal.isEmpty()) continue;
        if (SameFile(job.input, job.output)) {
            job.refusal = QStringLiteral("the output \"%1\" is the input itself").arg(job.output);
            continue;
        }
        const QString key = OutputKey(job.output);
        if (const auto earlier = writers.find(key); earlier != writers.end()) {
            job.refusal = QStringLiteral("\"%1\" would also be written from \"%2\"")
                              .arg(job.output, earlier->second);
            continue;
        }
        if (!force && QFileInfo::exists(job.output)) {
            job.refusal =
                QStringLiteral("\"%1\" exists already (--force replaces it)").arg(job.output);
            continue;
        }
        writers.emplace(key, job.input);
    }
}

QString OutputInFolder(const QString& input, const QString& folder, const QString& extension) {
    const QFileInfo info(input);
    return QDir(folder).filePath(info.completeBaseName() + QLatin1Char('.') + extension);
}

}  // namespace quarn::cli
