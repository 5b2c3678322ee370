// Recovery copies in the window: this editor's own copy and the offer of the copies that editors
// killed before their end left behind.

#include "ui/recovery_commands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

#include "core/errors.h"
#include "document/image_document.h"
#include "document/recovery_copy.h"
#include "widgets/command.h"
#include "widgets/prompts.h"
#include "widgets/std_text.h"

namespace quarn {

namespace {

const QString kCopySuffix = QStringLiteral(".qkr");
const QString kLockSuffix = QStringLiteral(".lock");
const QString kCaption = QStringLiteral("Recover unsaved changes");

QString LockOf(const QString& copy) {
    return copy.left(copy.size() - kCopySuffix.size()) + kLockSuffix;
}

}  // namespace

QString RecoveryFolder(bool settingsUsed) {
    const QString given = qEnvironmentVariable("QUARN_RECOVERY_DIR");
    if (!given.isEmpty()) return given;
    if (!settingsUsed) return QString();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/recovery");
}

RecoveryTiming RecoveryTimingFromEnvironment() {
    const QStringList parts = qEnvironmentVariable("QUARN_RECOVERY_TIMING").split(QLatin1Char(','));
    if (parts.size() != 2) return RecoveryTiming{};
    bool quietOk = false, longestOk = false;
    const int quiet = parts[0].trimmed().toInt(&quietOk);
    const int longest = parts[1].trimmed().toInt(&longestOk);
    if (!quietOk || !longestOk || quiet <= 0 || longest <= 0) return RecoveryTiming{};
    return RecoveryTiming{std::chrono::milliseconds(quiet), std::chrono::milliseconds(longest)};
}

RecoveryCommands::RecoveryCommands(Wiring wiring, const QString& folder, RecoveryTiming timing)
    : wiring_(std::move(wiring)), folder_(folder) {
    QDir().mkpath(folder_);
    // One name a running editor: its process and the moment it started.
    const QString base = QDir(folder_).filePath(QStringLiteral("editor-%1-%2")
                                                    .arg(QCoreApplication::applicationPid())
                                                    .arg(QDateTime::currentMSecsSinceEpoch()));
    lock_ = std::make_unique<QLockFile>(base + kLockSuffix);
    // Held as long as the editor runs: only a dead process makes it stale, never its age.
    lock_->setStaleLockTime(0);
    const bool locked = lock_->tryLock(0);
    keeper_ =
        std::make_unique<RecoveryKeeper>(wiring_.doc, ToStdString(base + kCopySuffix), timing);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { keeper_->Tick(); });
    keeper_->OnScheduleChanged = [this] { Reschedule(); };
    // The keeper's thread tells; the window's thread shows.
    keeper_->OnProblem = [this](const std::string& reason) {
        QMetaObject::invokeMethod(
            this,
            [this, reason] {
                wiring_.showProblem(
                    QStringLiteral("recovery copies cannot be written: %1").arg(ToQString(reason)));
            },
            Qt::QueuedConnection);
    };
    if (!locked)
        wiring_.showProblem(QStringLiteral("recovery copies cannot be written: %1 cannot be made")
                                .arg(QDir::toNativeSeparators(base + kLockSuffix)));
}

RecoveryCommands::~RecoveryCommands() {
    keeper_.reset();  // its thread ends before the rest goes
}

void RecoveryCommands::Reschedule() {
    const auto due = keeper_->DueIn();
    if (!due) {
        timer_.stop();
        return;
    }
    // An earlier timeout only looks again; a later one would put the copy off.
    if (!timer_.isActive() || timer_.remainingTime() > due->count())
        timer_.start(static_cast<int>(due->count()));
}

void RecoveryCommands::Discard() {
    timer_.stop();
    keeper_->Discard();
}

void RecoveryCommands::OfferCopies() {
    QFileInfoList copies =
        QDir(folder_).entryInfoList({QStringLiteral("*") + kCopySuffix}, QDir::Files, QDir::Time);
    const QString own = QFileInfo(ToQString(keeper_->CopyPath())).absoluteFilePath();
    for (const QFileInfo& copy : copies) {
        if (copy.absoluteFilePath() == own) continue;
        OfferCopy(copy.absoluteFilePath());
    }
    // An editor killed while nothing was at risk left its lock and no copy: without this the
    // folder would gather a lock for every such end.
    const QFileInfoList locks =
        QDir(folder_).entryInfoList({QStringLiteral("*") + kLockSuffix}, QDir::Files);
    for (const QFileInfo& lock : locks) {
        const QString path = lock.absoluteFilePath();
        const QString copy = path.left(path.size() - kLockSuffix.size()) + kCopySuffix;
        if (QFileInfo::exists(copy)) continue;  // kept for the next start, or its editor runs
        QLockFile stale(path);
        stale.setStaleLockTime(0);
        // Taken only when its editor no longer runs; unlocking then removes it.
        if (stale.tryLock(0)) stale.unlock();
    }
}

void RecoveryCommands::OfferCopy(const QString& path) {
    QLockFile lock(LockOf(path));
    lock.setStaleLockTime(0);
    // Its editor still runs (or another editor is offering it right now).
    if (!lock.tryLock(0)) return;
    const std::string copy = ToStdString(path);
    RecoveryContents contents;
    try {
        contents = ReadRecoveryCopy(copy);
    } catch (const EditorError& error) {
        const QString aside = ToQString(MoveDamagedCopyAside(copy));
        const QString message = ToQString(error.message());
        wiring_.prompts.message(wiring_.window,
                                aside.isEmpty()
                                    ? message + QStringLiteral(" It was left where it is.")
                                    : message + QStringLiteral(" It was moved aside as \"%1\".")
                                                    .arg(QDir::toNativeSeparators(aside)));
        return;
    }
    const QString name = contents.file.empty() ? QStringLiteral("Untitled")
                                               : QFileInfo(ToQString(contents.file)).fileName();
    const QString time = QDateTime::fromMSecsSinceEpoch(contents.takenAtMs)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString text = QStringLiteral(
                             "Recover the unsaved changes to %1 from %2?\rNo: delete the copy. "
                             "Cancel: keep it for the next start.")
                             .arg(name, time);
    switch (wiring_.prompts.question(wiring_.window, text, kCaption)) {
        case Prompts::Answer::Cancel:
            return;
        case Prompts::Answer::No:
            QFile::remove(path);
            return;
        case Prompts::Answer::Yes:
            break;
    }
    if (!wiring_.mayReplacePicture()) return;  // kept for the next start
    ImageDocument& doc = wiring_.doc;
    {
        const ChangeBatch batch(doc);
        doc.ReplacePicture(std::move(contents.picture));
        doc.Origin = std::move(contents.origin);
        doc.CurrentFile = contents.file;
        // Save then writes the file back as it was read (formats past those known: as Save image).
        doc.CurrentFormat.reset();
        if (contents.fileFormat <= static_cast<int>(PictureFormat::Pcx))
            doc.CurrentFormat = static_cast<PictureFormat>(contents.fileFormat);
        wiring_.pictureTakenIn();
        // Unsaved, as it was when the editor was killed.
        doc.MarkEdited();
    }
    keeper_->AdoptCopy(copy);
}

}  // namespace quarn
