// Program entry: the application title, the one document, the prompts and the main window, then
// the message loop until the main window has closed.
//
// Command line: quarn-kiv-editor [--no-settings] [FILE]. Qt's own options (-platform and the
// like) are taken out by QApplication first; FILE is opened as if it had been dropped on the
// window. Without --no-settings the editor starts with what it remembers from the last run (the
// last palette, the dialogs' folders, the recent pictures, the window's place) and keeps them.

#include <QApplication>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <exception>

#include "core/errors.h"
#include "document/image_document.h"
#include "ui/main_window.h"
#include "widgets/qt_prompts.h"

using namespace quarn;

namespace {

const QString kTitle = QString::fromLatin1(kEditorTitle);

void ShowFatal(const QString& text) {
    QMessageBox box(QMessageBox::Critical, kTitle, text, QMessageBox::Ok);
    box.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The application title: the caption of plain messages and the name the desktop shows.
    QApplication::setApplicationName(kTitle);

    // Commands catch their own errors (RunCommand); this only sees a failure to start.
    try {
        ImageDocument doc;
        QtPrompts prompts;
        Tfrm_Main frm_Main(doc, prompts);
        QStringList startFiles = QApplication::arguments().mid(1);
        // --no-settings: a clean start that remembers nothing and stores nothing.
        frm_Main.UseSettings(SettingsForArguments(startFiles));
        frm_Main.show();
        // Opened from the message loop, after the first showing has set up the view (FormShow),
        // so a message about the file has the shown window as its parent.
        QTimer::singleShot(0, &frm_Main,
                           [&frm_Main, startFiles] { frm_Main.OpenStartFiles(startFiles); });
        return QApplication::exec();
    } catch (const EditorError& error) {
        ShowFatal(error.message());
    } catch (const std::exception& error) {
        ShowFatal(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowFatal(QStringLiteral("The editor could not start."));
    }
    return 1;
}
