// Every writer of the editor fails safely through its real command: Save image in all six
// formats, Save palette in all six, and the palette panel's own Save palette. Whatever stops the
// write (a folder the user may not write, a target that is a folder, a full disk, a read-only
// file), the user reads which file and why, an old file keeps every byte, no temporary file is
// left in the folder, and a picture whose save failed stays unsaved.

#include <QAction>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "io/file_io.h"
#include "main_window_fixture.h"
#include "support/failing_writes.h"
#include "widgets/std_text.h"

#include <sys/stat.h>

using namespace quarn;

namespace {

enum class Command { SaveImage, SavePalette, PanelSavePalette };

struct Writer {
    const char* what;
    Command command;
    int filterIndex;
    const char* extension;
    bool trueColour = false;  // the picture held in true colour, as after a paste or resize
};

const Writer kWriters[] = {
    {"raw_picture", Command::SaveImage, 1, ".kiv"},
    {"true_colour_raw_picture", Command::SaveImage, 1, ".kiv", true},
    {"bmp_picture", Command::SaveImage, 2, ".bmp"},
    {"true_colour_bmp_picture", Command::SaveImage, 2, ".bmp", true},
    {"jpeg_picture", Command::SaveImage, 3, ".jpg"},
    {"gif_picture", Command::SaveImage, 4, ".gif"},
    {"png_picture", Command::SaveImage, 5, ".png"},
    {"pcx_picture", Command::SaveImage, 6, ".pcx"},
    {"palette_file", Command::SavePalette, 1, ".pal"},
    {"palette_bmp", Command::SavePalette, 2, ".bmp"},
    {"palette_jpeg", Command::SavePalette, 3, ".jpg"},
    {"palette_gif", Command::SavePalette, 4, ".gif"},
    {"palette_png", Command::SavePalette, 5, ".png"},
    {"palette_pcx", Command::SavePalette, 6, ".pcx"},
    {"panel_palette_file", Command::PanelSavePalette, 1, ".pal"},
    {"panel_palette_bmp", Command::PanelSavePalette, 2, ".bmp"},
    {"panel_palette_jpeg", Command::PanelSavePalette, 3, ".jpg"},
    {"panel_palette_gif", Command::PanelSavePalette, 4, ".gif"},
    {"panel_palette_png", Command::PanelSavePalette, 5, ".png"},
    {"panel_palette_pcx", Command::PanelSavePalette, 6, ".pcx"},
};

enum class Obstacle {
    TargetIsFolder,  // a folder has the target's name
    FullDisk,        // the disk takes about half of the file (RLIMIT_FSIZE)
    LockedFolder,    // an unprivileged user may not create files in the folder
    ReadOnlyFile,    // an unprivileged user may not write the file, though the folder allows it
};

struct FailureCase {
    const char* what;
    Obstacle obstacle;
    bool overExistingFile;  // otherwise a new name, typed without its extension
};

const FailureCase kCases[] = {
    {"target is a folder", Obstacle::TargetIsFolder, false},
    {"full disk over an existing file", Obstacle::FullDisk, true},
    {"full disk to a new name", Obstacle::FullDisk, false},
    {"folder without write access over an existing file", Obstacle::LockedFolder, true},
    {"folder without write access to a new name", Obstacle::LockedFolder, false},
    {"read-only file in a writable folder", Obstacle::ReadOnlyFile, true},
};

// What one command run showed and left behind.
struct Outcome {
    QString message;           // the last message shown; empty when none came
    int imageSaved = -1;       // the document's ImageSaved afterwards
    bool scriptKept = false;   // every prompt came as expected and none was left over
    bool pictureKept = false;  // WorkBitmap and Pixels as they were before the command
    std::string childTrouble;  // a child process that could not report
};

void SetMode(const std::string& path, mode_t mode) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// The failures the running test has recorded so far (a prompt out of script records one).
int FailureCount() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

class SaveFailuresTest : public MainWindowTest, public ::testing::WithParamInterface<Writer> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, (i * 5) & 0xFF, 255 - i);
        doc.InstallPalette(palette);
        PutPicture(320, 200, RandomBytes(320 * 200, 21));
        window->ShowDocumentState();
        if (GetParam().trueColour) {
            Bitmap trueColour = doc.WorkBitmap();
            trueColour.setFormat(PixelFormat::TrueColor);
            doc.InstallPicture(std::move(trueColour));
        }
        // The unprivileged child must reach the test's folder: mkdtemp makes it private.
        SetMode(dir.root(), 0755);
    }

    QAction* commandOf(const Writer& w) const {
        switch (w.command) {
            case Command::SaveImage:
                return ActionOf(*window, "Saveas1");
            case Command::SavePalette:
                return ActionOf(*window, "Savepalette1");
            case Command::PanelSavePalette:
                return window->Palettes().Exportpalette1();
        }
        return nullptr;
    }

    // The command confirmed with typed in the save dialog, expecting a message that contains part.
    Outcome run(const std::string& typed, const QString& part) {
        const Writer& w = GetParam();
        prompts.expectSave(typed, w.filterIndex);
        prompts.expectMessageContaining(part);
        const std::size_t callsBefore = prompts.calls().size();
        const int failuresBefore = FailureCount();
        const Bitmap picture = doc.WorkBitmap();
        const UnsetBytes pixels = doc.Pixels();
        commandOf(w)->trigger();
        Outcome outcome;
        for (std::size_t i = callsBefore; i < prompts.calls().size(); ++i)
            if (prompts.calls()[i].kind == ScriptedPrompts::Kind::Message)
                outcome.message = prompts.calls()[i].text;
        outcome.imageSaved = doc.ImageSaved();
        outcome.pictureKept = doc.WorkBitmap() == picture && doc.Pixels() == pixels;
        outcome.scriptKept = prompts.pendingCount() == 0 && FailureCount() == failuresBefore;
        return outcome;
    }

    // The same run in a child process as an unprivileged user, the window as the parent built
    // it. The child's prompts and document are its own copies: the parent's stay untouched.
    Outcome runAsUnprivilegedUser(const std::string& typed, const QString& part) {
        const std::string reply = AsUnprivilegedUser([&] {
            const Outcome o = run(typed, part);
            return std::to_string(o.imageSaved) + '\n' + (o.scriptKept ? "1" : "0") +
                   (o.pictureKept ? "1" : "0") + '\n' + o.message.toStdString();
        });
        Outcome outcome;
        const std::size_t first = reply.find('\n');
        const std::size_t second = first == std::string::npos ? first : reply.find('\n', first + 1);
        if (second == std::string::npos) {
            outcome.childTrouble = reply;
            return outcome;
        }
        outcome.imageSaved = std::stoi(reply.substr(0, first));
        const std::string flags = reply.substr(first + 1, second - first - 1);
        outcome.scriptKept = flags.size() == 2 && flags[0] == '1';
        outcome.pictureKept = flags.size() == 2 && flags[1] == '1';
        outcome.message = ToQString(reply.substr(second + 1));
        return outcome;
    }

    // The size of the writer's file for the document as it is, from a save that succeeds.
    std::int64_t sizeWritten() {
        const Writer& w = GetParam();
        const std::string probe = dir.path(std::string("probe") + w.extension);
        const bool imageSaved = doc.ImageSaved();
        const Bitmap picture = doc.WorkBitmap();  // a raw save keeps a true-colour picture indexed
        prompts.expectSave(probe, w.filterIndex);
        commandOf(w)->trigger();
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(probe, error);
        const std::int64_t size = error ? 0 : static_cast<std::int64_t>(bytes);
        std::filesystem::remove(probe, error);
        doc.InstallPicture(Bitmap(picture));
        if (imageSaved)
            doc.MarkSaved();
        else
            doc.ForgetSaved();
        return size;
    }
};

TEST_P(SaveFailuresTest, AFailedWriteNamesFileAndReasonAndLosesNothing) {
    const Writer& w = GetParam();
    const std::int64_t fullSize = sizeWritten();
    ASSERT_GT(fullSize, 100) << "the writer must produce a file to cut";
    // Below the file's size and above one write's worth of header: the write stops mid-way.
    const auto diskLimit = static_cast<rlim_t>(fullSize / 2);

    int caseNumber = 0;
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.path("case" + std::to_string(++caseNumber));
        ASSERT_TRUE(std::filesystem::create_directories(folder));
        const std::string name = std::string("picture") + w.extension;
        const bool named = c.overExistingFile || c.obstacle == Obstacle::TargetIsFolder;
        // A new name is typed bare: the writer completes it with the format's extension.
        const std::string typed = folder + (named ? "/" + name : std::string("/fresh"));
        const std::string target = named ? typed : typed + w.extension;
        const auto oldBytes = RandomBytes(1000, 30 + static_cast<unsigned>(caseNumber));
        if (c.obstacle == Obstacle::TargetIsFolder)
            ASSERT_TRUE(std::filesystem::create_directory(target));
        else if (c.overExistingFile)
            dir.write("case" + std::to_string(caseNumber) + "/" + name, oldBytes);

        QString reason;
        mode_t fileMode = 0644;
        switch (c.obstacle) {
            case Obstacle::TargetIsFolder:
                reason = QStringLiteral("it is a folder.");
                break;
            case Obstacle::FullDisk:
                reason = QStringLiteral("File too large");
                break;
            case Obstacle::LockedFolder:
                reason = QStringLiteral(
                             "the folder \"%1\" does not let the editor create a temporary file "
                             "there (Permission denied).")
                             .arg(ToQString(DisplayName(folder)));
                fileMode = 0666;
                break;
            case Obstacle::ReadOnlyFile:
                reason = QStringLiteral("Permission denied");
                fileMode = 0444;
                SetMode(folder, 0777);
                break;
        }
        if (c.overExistingFile) SetMode(target, fileMode);
        if (c.obstacle == Obstacle::LockedFolder) SetMode(folder, 0555);
        const QString expected =
            QStringLiteral("Cannot write \"%1\": %2").arg(ToQString(DisplayName(target)), reason);

        doc.MarkSaved();
        Outcome outcome;
        switch (c.obstacle) {
            case Obstacle::TargetIsFolder:
                outcome = run(typed, expected);
                break;
            case Obstacle::FullDisk: {
                FileSizeLimit full(diskLimit);
                ASSERT_TRUE(full.set());
                outcome = run(typed, expected);
                break;
            }
            case Obstacle::LockedFolder:
            case Obstacle::ReadOnlyFile:
                outcome = runAsUnprivilegedUser(typed, expected);
                break;
        }
        SetMode(folder, 0755);

        EXPECT_EQ(outcome.childTrouble, "");
        EXPECT_TRUE(outcome.scriptKept);
        EXPECT_TRUE(outcome.pictureKept);
        EXPECT_EQ(outcome.message, expected);
        // A picture whose save failed is still unsaved; a palette save leaves the flag alone.
        EXPECT_EQ(outcome.imageSaved, w.command == Command::SaveImage ? 0 : 1);
        if (c.overExistingFile) {
            EXPECT_EQ(ReadBytes(target), oldBytes);
            EXPECT_EQ(ModeOf(target), fileMode);
        }
        if (c.obstacle == Obstacle::TargetIsFolder) {
            EXPECT_TRUE(std::filesystem::is_directory(target));
            EXPECT_EQ(FolderEntries(target), std::vector<std::string>{});
        }
        // Nothing else in the folder: no temporary file, and no new file under the new name.
        EXPECT_EQ(FolderEntries(folder),
                  named ? std::vector<std::string>{name} : std::vector<std::string>{});
    }
    // The failures left nothing beside the case folders either.
    std::vector<std::string> folders;
    for (int i = 1; i <= caseNumber; ++i) folders.push_back("case" + std::to_string(i));
    EXPECT_EQ(FolderEntries(dir.root()), folders);
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, SaveFailuresTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
