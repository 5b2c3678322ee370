// Recovery copies on the real window: an edit leaves a copy within the delay, a save or an undo
// back to the saved state takes it away, and at start the copies of editors that were killed are
// offered, newest first, damaged ones named and moved aside.

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>

#include "document/recovery_copy.h"
#include "formats/raw_layout.h"
#include "main_window_fixture.h"
#include "ui/image_view.h"
#include "ui/recovery_commands.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;
using namespace std::chrono_literals;

namespace {

using Answer = Prompts::Answer;
const QString kRecoverCaption = QStringLiteral("Recover unsaved changes");

class RecoveryTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = dir.path("recovery");
        window->UseRecovery(ToQString(folder), RecoveryTiming{50ms, 500ms});
    }
    std::string CopyPath() { return window->Recovery()->Keeper().CopyPath(); }
    bool CopyExists() {
        window->Recovery()->Keeper().Finish();
        return std::filesystem::exists(CopyPath());
    }
    // A 320 x 200 raw picture loaded through the menu, then a brush click on it.
    void LoadAndPaint() {
        doc.MarkSaved();
        path = dir.write("picture.kiv", std::vector<std::uint8_t>(64000, 7));
        LoadThroughMenu(path);
        QTest::mouseClick(window->Drawing().DrawButton(), Qt::LeftButton);
        QTest::mousePress(window->Image1(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(window->Image1(), Qt::LeftButton, {}, QPoint(20, 20));
        ASSERT_TRUE(doc.HasUnsavedChanges());
        ASSERT_NE(std::count(doc.Pixels().begin(), doc.Pixels().end(), 7), 64000);
    }
    // A copy left by an editor that no longer runs, taken at takenAtMs, its file's time too.
    std::string LeaveCopy(const std::string& name, const RecoveryContents& contents) {
        std::filesystem::create_directories(folder);
        const std::string copy = folder + "/" + name;
        WriteRecoveryCopy(copy, contents);
        SetFileTime(copy, contents.takenAtMs);
        return copy;
    }
    static void SetFileTime(const std::string& file, std::int64_t ms) {
        QFile f(ToQString(file));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            f.setFileTime(QDateTime::fromMSecsSinceEpoch(ms), QFileDevice::FileModificationTime));
    }
    static RecoveryContents RawContents(const std::string& file, std::uint8_t index,
                                        std::int64_t at) {
        RecoveryContents c;
        c.picture = Bitmap(8, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                c.picture.indexRow(y)[x] = static_cast<std::uint8_t>(index + x + y);
        Palette palette{};
        palette[3] = 0x00123456;
        c.picture.setPalette(palette);
        PaletteExtent extent;
        extent.sixBit = true;
        c.picture.setPaletteExtent(extent);
        RawPicture raw;
        raw.layout = {8, 4, 3, 1};
        raw.header = {0xAA, 0xBB, 0xCC};
        raw.padding = {1, 2, 3, 4};
        raw.trailing = {0xEE, 0xFF};
        c.origin.RawSource = raw;
        c.file = file;
        c.fileFormat = 0;
        c.takenAtMs = at;
        return c;
    }

    std::string folder;
    std::string path;
};

TEST_F(RecoveryTest, AnEditLeavesACopyWithinTheDelayAndASaveTakesItAway) {
    LoadAndPaint();
    QTRY_VERIFY_WITH_TIMEOUT(CopyExists(), 5000);
    const RecoveryContents copy = ReadRecoveryCopy(CopyPath());
    EXPECT_TRUE(copy.picture == doc.WorkBitmap());
    EXPECT_EQ(copy.file, path);
    SaveThroughMenu(path);
    EXPECT_FALSE(doc.HasUnsavedChanges());
    EXPECT_FALSE(CopyExists());
}

TEST_F(RecoveryTest, UndoBackToTheSavedStateTakesTheCopyAway) {
    LoadAndPaint();
    QTRY_VERIFY_WITH_TIMEOUT(CopyExists(), 5000);
    ActionOf(*window, "Undo1")->trigger();
    EXPECT_EQ(std::count(doc.Pixels().begin(), doc.Pixels().end(), 7), 64000);
    QTRY_VERIFY_WITH_TIMEOUT(!CopyExists(), 5000);
    // And a redo puts the changes at risk again.
    ActionOf(*window, "Redo1")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(CopyExists(), 5000);
}

TEST_F(RecoveryTest, ANormalEndTakesTheCopyAway) {
    LoadAndPaint();
    QTRY_VERIFY_WITH_TIMEOUT(CopyExists(), 5000);
    prompts.expectClosingQuestion(Answer::No);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(CopyExists());
}

TEST_F(RecoveryTest, CopiesAreOfferedNewestFirstAndDamagedOnesMovedAside) {
    const std::string older =
        LeaveCopy("editor-1-1.qkr", RawContents(dir.path("old.raw"), 10, 1700000000000));
    const std::string newer =
        LeaveCopy("editor-2-2.qkr", RawContents(dir.path("title.dat"), 50, 1700000900000));
    const std::string refused =
        LeaveCopy("editor-3-3.qkr", RawContents(dir.path("x.raw"), 0, 1700000500000));
    std::vector<std::uint8_t> cut = ReadBytes(refused);
    cut.resize(cut.size() / 2);
    dir.write("recovery/editor-3-3.qkr", cut);
    SetFileTime(refused, 1700000500000);
    // A copy whose editor still runs is not offered.
    const std::string running =
        LeaveCopy("editor-4-4.qkr", RawContents(dir.path("busy.raw"), 0, 1700000999000));
    QLockFile runningLock(ToQString(folder + "/editor-4-4.lock"));
    ASSERT_TRUE(runningLock.tryLock(0));

    const QString newerTime = QDateTime::fromMSecsSinceEpoch(1700000900000)
                                  .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    prompts.expectQuestion(
        kRecoverCaption,
        QStringLiteral("Recover the unsaved changes to title.dat from %1?").arg(newerTime),
        Answer::Yes);
    prompts.expectMessageContaining(QStringLiteral("editor-3-3.qkr"));
    prompts.expectQuestion(kRecoverCaption, QStringLiteral("old.raw"), Answer::Cancel);
    window->OfferRecovery();
    prompts.verifyAllUsed();

    // The newest one is the picture now, unsaved, under its own name and layout.
    const RecoveryContents expected = RawContents(dir.path("title.dat"), 50, 0);
    EXPECT_TRUE(doc.WorkBitmap() == expected.picture);
    EXPECT_EQ(doc.PaletteInfo(), expected.picture.paletteExtent());
    EXPECT_EQ(doc.CurrentFile, dir.path("title.dat"));
    ASSERT_TRUE(doc.Origin.RawSource);
    EXPECT_TRUE(*doc.Origin.RawSource == *expected.origin.RawSource);
    EXPECT_TRUE(doc.HasUnsavedChanges());
    EXPECT_TRUE(window->isWindowModified());
    // Its copy is this editor's own now; the refused one is aside, the cancelled and the running
    // editor's are where they were.
    EXPECT_FALSE(std::filesystem::exists(newer));
    EXPECT_TRUE(CopyExists());
    EXPECT_TRUE(ReadRecoveryCopy(CopyPath()).picture == expected.picture);
    EXPECT_TRUE(std::filesystem::exists(refused + ".damaged"));
    EXPECT_EQ(ReadBytes(refused + ".damaged"), cut);
    EXPECT_TRUE(std::filesystem::exists(older));
    EXPECT_TRUE(std::filesystem::exists(running));

    // File > Save writes the original file in its layout, with no dialog: header, padding and
    // trailing bytes as they were.
    EXPECT_EQ(doc.CurrentFormat, PictureFormat::Raw);
    const std::size_t promptsBefore = prompts.calls().size();
    ActionOf(*window, "Save1")->trigger();
    EXPECT_EQ(prompts.calls().size(), promptsBefore) << "Save showed a prompt";
    const std::vector<std::uint8_t> saved = ReadBytes(dir.path("title.dat"));
    RawPicture raw = *expected.origin.RawSource;
    EXPECT_EQ(saved, WriteRawLayout(raw, expected.picture));
    EXPECT_FALSE(CopyExists());
}

TEST_F(RecoveryTest, ALockLeftWithoutACopyGoesAtTheOfferAndLiveLocksStay) {
    // An editor killed with nothing at risk: its lock file names a process that has ended.
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const std::string staleLock = folder + "/editor-6-6.lock";
    {
        QLockFile made(ToQString(staleLock));
        ASSERT_TRUE(made.tryLock(0));
        std::vector<std::uint8_t> text = ReadBytes(staleLock);
        const auto lineEnd = std::find(text.begin(), text.end(), '\n');
        const QByteArray pid = QByteArray::number(deadPid);
        text.erase(text.begin(), lineEnd);
        text.insert(text.begin(), pid.begin(), pid.end());
        made.unlock();
        dir.write("recovery/editor-6-6.lock", text);
    }
    // A running editor's lock (this test holds it) and this editor's own stay.
    const std::string liveLock = folder + "/editor-7-7.lock";
    QLockFile running(ToQString(liveLock));
    ASSERT_TRUE(running.tryLock(0));
    const std::string ownCopy = CopyPath();
    const std::string ownLock = ownCopy.substr(0, ownCopy.size() - 4) + ".lock";
    ASSERT_TRUE(std::filesystem::exists(ownLock));

    window->OfferRecovery();
    EXPECT_FALSE(std::filesystem::exists(staleLock));
    EXPECT_TRUE(std::filesystem::exists(liveLock));
    EXPECT_TRUE(std::filesystem::exists(ownLock));
}

TEST_F(RecoveryTest, NoDeletesTheCopy) {
    const std::string copy = LeaveCopy("editor-5-5.qkr", RawContents({}, 1, 1700000000000));
    prompts.expectQuestion(kRecoverCaption, QStringLiteral("Untitled"), Answer::No);
    window->OfferRecovery();
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_TRUE(doc.WorkBitmap().isEmpty());
}

TEST_F(RecoveryTest, AFolderThatCannotBeWrittenGivesOneLineAndEditingGoesOn) {
    const std::string blocked = dir.write("a file, not a folder", {1});
    window->UseRecovery(ToQString(blocked + "/recovery"), RecoveryTiming{10ms, 100ms});
    LoadAndPaint();
    auto* notice = window->findChild<QLabel*>(QStringLiteral("ReadoutNotice"));
    ASSERT_NE(notice, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(notice->text().startsWith(QStringLiteral("recovery copies cannot be "
                                                                      "written: ")),
                             5000);
    QTest::mousePress(window->Image1(), Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseRelease(window->Image1(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(doc.Pixels()[40 * 320 + 40], doc.Tools.CurrentColorIndex);
}

}  // namespace
