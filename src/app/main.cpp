// Program entry: the application title, the one document, the prompts and the main window, then
// the message loop until the main window has closed.
//
// Command line: quarn-kiv-editor [--no-settings] [FILE]; --help and --version print and end before
// anything needs a display (over ssh, in a terminal, in a package's checks). Qt's own options
// (-platform and the like) are taken out by QApplication first; FILE is opened as if it had been
// dropped on the window. Without --no-settings the editor starts with what it remembers from the
// last run (the last palette, the dialogs' folders, the recent pictures, the window's place) and
// keeps them.

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <exception>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/errors.h"
#include "core/version.h"
#include "document/dropped_files.h"
#include "document/image_document.h"
#include "formats/picture_read_ahead.h"
#include "ui/main_window.h"
#include "ui/recovery_commands.h"
#include "widgets/qt_prompts.h"
#include "widgets/std_text.h"

using namespace quarn;

namespace {

const QString kTitle = QString::fromLatin1(kEditorTitle);

void ShowFatal(const QString& text) {
    QMessageBox box(QMessageBox::Critical, kTitle, text, QMessageBox::Ok);
    box.exec();
}

// A picture named last on the command line starts reading before Qt and the window do, on a
// thread of its own; the start file's open below takes it when it is that file. (Qt's own options
// are known only once QApplication has taken them out, hence a guess: a wrong one costs a read.)
// Raw files are left out: how they open depends on the settings and may ask the user.
void ReadAheadStartPicture(int argc, char* argv[]) {
    if (argc < 2 || argv[argc - 1][0] == '-') return;
    const QFileInfo info(QString::fromLocal8Bit(argv[argc - 1]));
    if (!info.isFile()) return;
    const std::string path = ToStdString(info.absoluteFilePath());
    const DroppedFileReader reader = ReaderForDroppedPath(path);
    if (reader.kind == DroppedFileReader::Kind::Picture && reader.format != PictureFormat::Raw)
        StartPictureReadAhead(path, reader.format);
}

const char kHelp[] =
    "Usage: quarn-kiv-editor [--no-settings] [FILE]\n"
    "Edits the 8-bit palette-indexed pictures of the Quarn games.\n"
    "\n"
    "  FILE           opened once the window is up, as if dropped on it: a picture (.kiv .raw\n"
    "                 .bmp .pcx .png .gif .jpg .jpeg) or a palette (.pal)\n"
    "  --no-settings  start clean: nothing remembered is used and nothing is stored, and no\n"
    "                 recovery copies are kept\n"
    "  --help         this help\n"
    "  --version      the name and version\n"
    "Qt's own options (-platform, -style, ...) are taken as well. The command-line tool\n"
    "quarn-kiv does the same work on files without a window.\n";

// --help or --version anywhere on the command line: prints and returns true. Looked for before
// QApplication exists, which would end the program where there is no display.
bool PrintedInformation(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        const bool version = std::strcmp(argv[i], "--version") == 0;
        if (!help && !version) continue;
        std::printf("quarn-kiv-editor %s\n", kVersion);
        if (help) std::fputs(kHelp, stdout);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
#if defined(__GLIBC__)
    // Every buffer of 128 KiB or more (a picture, a file read whole) gets a mapping of its own and
    // goes back to the system when freed. Left to itself the allocator starts from this bound but
    // raises it to the largest buffer freed so far, and the next pictures then stay in its heap
    // after use.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    if (PrintedInformation(argc, argv)) return 0;
    ReadAheadStartPicture(argc, argv);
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
        std::unique_ptr<QSettings> settings = SettingsForArguments(startFiles);
        // Recovery copies: off with --no-settings, unless a test names their folder.
        frm_Main.UseRecovery(RecoveryFolder(settings != nullptr), RecoveryTimingFromEnvironment());
        frm_Main.UseSettings(std::move(settings));
        frm_Main.show();
        // Opened from the message loop, after the first showing has set up the view (FormShow),
        // so a message about the file has the shown window as its parent. The copies left by an
        // editor that was killed are offered first; a file named at start opens after them.
        QTimer::singleShot(0, &frm_Main, [&frm_Main, startFiles] {
            frm_Main.OfferRecovery();
            frm_Main.OpenStartFiles(startFiles);
            DropPictureReadAhead();
        });
        return QApplication::exec();
    } catch (const EditorError& error) {
        ShowFatal(ToQString(error.message()));
    } catch (const std::exception& error) {
        ShowFatal(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowFatal(QStringLiteral("The editor could not start."));
    }
    return 1;
}
