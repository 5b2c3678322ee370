// Files dropped on the main window, handed to the clipboard and drop commands.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "ui/clipboard_commands.h"
#include "ui/main_window.h"
#include "widgets/command.h"

namespace quarn {

void Tfrm_Main::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void Tfrm_Main::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    RunCommand(prompts, this, [this, &urls] { clipboard_->FilesDropped(urls); });
}

void Tfrm_Main::OpenStartFiles(const QStringList& paths) {
    clipboard_->OpenStartFiles(paths);
}

void Tfrm_Main::OpenRecentPicture(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        // Gone since the menu was shown: it leaves the list without a word.
        Settings.RemoveRecentPicture(path);
        Recent1->menuAction()->setEnabled(!Settings.RecentPictures().isEmpty());
        return;
    }
    RunCommand(prompts, this, [this, &path] { clipboard_->OpenDroppedFile(path); });
}

}  // namespace quarn
