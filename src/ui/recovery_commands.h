#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "document/recovery_keeper.h"

class QLockFile;
class QWidget;

namespace quarn {

class CommandRunner;
class ImageDocument;
class Prompts;

// The folder of the recovery copies: the one a test or a measuring script names in
// QUARN_RECOVERY_DIR; else, while settings are used, recovery/ in the desktop's place for the
// application's data; else none (--no-settings: no copies).
QString RecoveryFolder(bool settingsUsed);

// When copies are taken: the usual timing, unless a test that kills the editor many times names a
// shorter one in QUARN_RECOVERY_TIMING ("QUIET_MS,LONGEST_MS", both above zero). Anything else
// there is ignored.
RecoveryTiming RecoveryTimingFromEnvironment();

// The window's recovery copies: this editor's own copy, kept by a RecoveryKeeper driven by a timer
// of the window thread, a lock that tells other editors this one runs, and at start the offer of
// the copies of editors that no longer run.
class RecoveryCommands : public QObject {
public:
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        CommandRunner& runner;
        QWidget* window;
        // The closing question before a recovered picture replaces one with unsaved changes.
        std::function<bool()> mayReplacePicture;
        // What follows a picture taken in (the view, the history, the saved flag).
        std::function<void()> pictureTakenIn;
        // The one line the read-out gives a problem.
        std::function<void(const QString&)> showProblem;
    };

    // Copies go to folder (made when missing). A folder that cannot be made or written is told
    // once through showProblem; the editor goes on without copies.
    RecoveryCommands(Wiring wiring, const QString& folder,
                     RecoveryTiming timing = RecoveryTiming{});
    ~RecoveryCommands() override;

    // Offers each copy whose editor no longer runs, newest first: Yes takes it in as an unsaved
    // picture under its own file and layout, No deletes it, Cancel keeps it for the next start. A
    // damaged copy is named in a message and moved aside.
    void OfferCopies();
    // The editor ends normally: its copy goes.
    void Discard();

    RecoveryKeeper& Keeper() { return *keeper_; }
    const QString& Folder() const { return folder_; }

private:
    void Reschedule();
    void OfferCopy(const QString& path);

    Wiring wiring_;
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<RecoveryKeeper> keeper_;
    QTimer timer_;
};

}  // namespace quarn
