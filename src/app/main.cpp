// Program entry: the application title, the one document, the prompts and the main window, then
// the message loop until the main window has closed.

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/main_window.h"
#include "app/qt_prompts.h"
#include "document/errors.h"
#include "document/image_document.h"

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
        frm_Main.show();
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
