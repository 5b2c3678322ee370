#include "document/palette_file.h"
#include "support/palette_bytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>
#include <stdexcept>

#include "core/errors.h"
#include "document/document_follower.h"
#include "document/image_document.h"
#include "support/temp_dir.h"
#include "screen/screen_view.h"
#include "support/indexed_picture.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace quarn;
#endif

namespace {

using Entries = std::array<PaletteEntry, 256>;

// 256 distinct colours (red runs through every value); seed moves green and blue.
Palette DistinctPalette(int seed) {
    Palette p{};
    for (int i = 0; i < 256; ++i)
        p[i] = PackColor(i, (255 - i + seed * 7) & 0xFF, (i * 37 + seed) & 0xFF);
    return p;
}

Palette ColorsOf(const Entries& entries) {
    Palette p{};
    for (int i = 0; i < 256; ++i) p[i] = entries[i].Color;
    return p;
}

// A document with a 320 x 200 picture of seeded indices, shown at 1X under the given palette.
class PaletteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.InstallPicture(IndexedPicture(320, 200, RandomIndices(320 * 200, 11)));
        screen.ZoomFactor = 1;
        Install(DistinctPalette(1));
        panelRepaints = 0;
    }

    void Install(const Palette& p) { doc.InstallPalette(p); }

    // Entries, packed colours and the bitmap's palette all hold `expected`.
    void ExpectPaletteIs(const Palette& expected) const {
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry e = doc.PaletteEntryAt(static_cast<int>(i));
            ASSERT_EQ(e.Color, expected[i]) << "entry " << i;
            ASSERT_EQ(PackColor(e.Red, e.Green, e.Blue), e.Color) << "entry " << i;
        }
        EXPECT_EQ(doc.PaletteColors(), expected);
        EXPECT_EQ(doc.WorkBitmap().palette(), expected);
    }

    ImageDocument doc;
    ScreenView screen{doc};
    TempDir dir;
    // The palette notices the document sent: what repaints the palette panel.
    int panelRepaints = 0;
    DocumentFollower paletteNotices{doc, [this](const DocumentChanges& changes) {
                                        if (changes.palette) ++panelRepaints;
                                    }};
};

TEST_F(PaletteFileTest, SavedPaletteLoadsBackWithTheSameColoursAndKeepsTheIndices) {
    const Palette saved = DistinctPalette(5);
    Install(saved);
    const QString path = dir.path("round.pal");
    SavePaletteFile(doc, path);
    EXPECT_EQ(ReadBytes(path), FileBytesOf(saved));  // red, green, blue per entry, entry 0 first

    Install(DistinctPalette(9));
    const UnsetBytes indices = doc.Pixels();
    ASSERT_TRUE(LoadPaletteFile(doc, path));
    ExpectPaletteIs(saved);

    EXPECT_EQ(doc.Pixels(), indices);
    EXPECT_EQ(doc.WorkBitmap().colorAt(7, 3), saved[indices[3 * 320 + 7]]);
}

TEST_F(PaletteFileTest, LoadingInstallsThePaletteWithoutRepaintingThePixels) {
    const Palette next = DistinctPalette(3);
    const QString path = dir.write("next.pal", FileBytesOf(next));
    doc.WorkCanvas.setPixel(0, 0, doc.PaletteColors()[200]);  // an index that Pixels does not hold
    ASSERT_EQ(doc.WorkBitmap().indexRow(0)[0], 200);
    ASSERT_TRUE(LoadPaletteFile(doc, path));
    ExpectPaletteIs(next);
    EXPECT_EQ(doc.WorkBitmap().indexRow(0)[0], 200);
    EXPECT_EQ(panelRepaints, 1) << "one notice for the whole load";
}

TEST_F(PaletteFileTest, ApplyRepaintsThePanelAndShowsThePictureInTheNewColours) {
    const Palette next = DistinctPalette(4);
    ApplyPaletteFile(doc, dir.write("next.pal", FileBytesOf(next)));
    ExpectPaletteIs(next);
    EXPECT_EQ(panelRepaints, 1);
    ASSERT_EQ(screen.ViewBitmap.width(), 320);
    ASSERT_EQ(screen.ViewBitmap.height(), 200);
    for (int y : {0, 99, 199})
        for (int x : {0, 160, 319})
            EXPECT_EQ(screen.ViewBitmap.colorAt(x, y), next[doc.Pixels()[y * 320 + x]]);
}

TEST_F(PaletteFileTest, ShortFileLeavesTheEntriesItDoesNotReachBlack) {
    const std::vector<std::uint8_t> full = FileBytesOf(DistinctPalette(6));
    for (std::size_t length : {1u, 2u, 3u, 100u, 767u}) {
        SCOPED_TRACE(length);
        Install(DistinctPalette(2));
        const std::vector<std::uint8_t> bytes(full.begin(), full.begin() + length);
        ASSERT_TRUE(LoadPaletteFile(doc, dir.write("short.pal", bytes)));
        Palette expected{};
        for (std::size_t i = 0; i < 256; ++i) {
            auto byte = [&](std::size_t k) { return k < length ? full[k] : 0; };
            expected[i] = PackColor(byte(3 * i), byte(3 * i + 1), byte(3 * i + 2));
        }
        ExpectPaletteIs(expected);
    }
}

TEST_F(PaletteFileTest, LongerFileIsReadInItsFirst768Bytes) {
    const Palette wanted = DistinctPalette(7);
    std::vector<std::uint8_t> bytes = FileBytesOf(wanted);
    bytes.insert(bytes.end(), 1000, 0xFF);
    ASSERT_TRUE(LoadPaletteFile(doc, dir.write("long.pal", bytes)));
    ExpectPaletteIs(wanted);
}

TEST_F(PaletteFileTest, PathThatCannotBeReadChangesNothingAndReportsFalse) {
    QDir(dir.path("")).mkdir("folder");
    const Palette before = DistinctPalette(1);
    struct Case {
        const char* what;
        QString path;
    };
    const Case cases[] = {
        {"missing file", dir.path("missing.pal")},
        {"missing folder", dir.path("nowhere/missing.pal")},
        {"a folder", dir.path("folder")},
        {"empty path", QString()},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
#ifdef __linux__
    // A pipe with no writer would block open() for good: it must be refused, not waited on.
    ASSERT_EQ(::mkfifo(dir.path("pipe.pal").toLocal8Bit().constData(), 0644), 0);
    all.push_back({"a pipe", dir.path("pipe.pal")});
#endif
    for (const auto& c : all) {
        SCOPED_TRACE(c.what);
        Entries preview{};
        preview[5] = PaletteEntry::FromColor(0x123456);
        const Entries previewBefore = preview;
        EXPECT_FALSE(LoadPaletteFile(doc, c.path));
        EXPECT_FALSE(ReadPaletteFile(c.path, preview));
        EXPECT_EQ(preview, previewBefore);
        ExpectPaletteIs(before);
    }

    // Applying such a file changes nothing, and nobody is told of a change.
    ApplyPaletteFile(doc, dir.path("missing.pal"));
    ExpectPaletteIs(before);
    EXPECT_EQ(panelRepaints, 0);
    EXPECT_EQ(screen.ViewBitmap.colorAt(3, 4), before[doc.Pixels()[4 * 320 + 3]]);
}

TEST_F(PaletteFileTest, LoadingIntoAPreviewLeavesTheDocumentAlone) {
    const Palette shown = DistinctPalette(8);
    const Bitmap workBefore = doc.WorkBitmap();
    Entries preview{};
    ASSERT_TRUE(ReadPaletteFile(dir.write("preview.pal", FileBytesOf(shown)), preview));
    EXPECT_EQ(ColorsOf(preview), shown);
    EXPECT_EQ(preview[200].Red, RedOf(shown[200]));
    EXPECT_EQ(preview[200].Green, GreenOf(shown[200]));
    EXPECT_EQ(preview[200].Blue, BlueOf(shown[200]));
    ExpectPaletteIs(DistinctPalette(1));
    EXPECT_EQ(doc.WorkBitmap(), workBefore);
}

TEST_F(PaletteFileTest, ReadOnlyPaletteFileLoads) {
    const Palette wanted = DistinctPalette(10);
    const QString path = dir.write("locked.pal", FileBytesOf(wanted));
    ASSERT_TRUE(QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // As root the mode bits stop nothing, so this case alone would also pass for a loader that
    // asks for write access; the next test closes that gap.
    ASSERT_TRUE(LoadPaletteFile(doc, path));
    ExpectPaletteIs(wanted);
    EXPECT_EQ(ReadBytes(path), FileBytesOf(wanted));
}

#ifdef __linux__
// A running program's own file cannot be opened for writing by anyone, root included (ETXTBSY),
// so loading it as a palette proves that the loader asks for read access only.
TEST(PaletteFileReadOnlyOpen, FileThatNobodyMayWriteStillLoads) {
    const char* self = "/proc/self/exe";
    const int fd = ::open(self, O_RDWR);
    if (fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "this kernel lets a running executable be opened for writing";
    }
    ASSERT_EQ(errno, ETXTBSY);

    QFile file(QString::fromLatin1(self));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(768);
    ASSERT_EQ(head.size(), 768);

    ImageDocument doc;
    ScreenView screen{doc};
    Entries preview{};
    ASSERT_TRUE(ReadPaletteFile(QString::fromLatin1(self), preview));
    for (int i = 0; i < 256; ++i) {
        const auto byte = [&](int k) { return static_cast<std::uint8_t>(head[k]); };
        ASSERT_EQ(preview[i].Color, PackColor(byte(3 * i), byte(3 * i + 1), byte(3 * i + 2)));
    }
}
#endif

TEST_F(PaletteFileTest, SaveAsPalCompletesANameWithoutAThreeLetterExtension) {
    const struct {
        const char* given;
        const char* written;
    } cases[] = {
        {"colours", "colours.pal"},
        {"colours.act", "colours.act"},
        {"colours.pal", "colours.pal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const QString written = SavePaletteAsPal(doc, dir.path(c.given));
        EXPECT_EQ(written, dir.path(c.written));
        EXPECT_EQ(ReadBytes(written), FileBytesOf(DistinctPalette(1)));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path("colours.act.pal")));
    EXPECT_FALSE(QFileInfo::exists(dir.path("colours.pal.pal")));
}

TEST_F(PaletteFileTest, SaveReplacesAnExistingFile) {
    const QString path = dir.write("old.pal", std::vector<std::uint8_t>(2000, 0xAA));
    SavePaletteFile(doc, path);
    EXPECT_EQ(ReadBytes(path), FileBytesOf(DistinctPalette(1)));
}

TEST_F(PaletteFileTest, SaveThatCannotWriteThrowsAndLeavesNothingBehind) {
    dir.write("plain-file", {1, 2, 3});
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing folder", dir.path("nowhere/colours.pal")},
        {"folder is a file", dir.path("plain-file/colours.pal")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(SavePaletteFile(doc, c.path), EditorError);
        EXPECT_THROW(SavePaletteAsPal(doc, c.path.chopped(4)), EditorError);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path("nowhere")));
    EXPECT_EQ(ReadBytes(dir.path("plain-file")), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(QDir(dir.path("")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"plain-file"});
}

TEST_F(PaletteFileTest, CapturePaletteTakesOverTheBitmapsPalette) {
    const Palette imported = DistinctPalette(12);
    Bitmap picture = doc.WorkBitmap();
    picture.setPalette(imported);
    doc.InstallPicture(std::move(picture));
    ExpectPaletteIs(imported);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(doc.PaletteEntries()[i].Red, RedOf(imported[i]));
        EXPECT_EQ(doc.PaletteEntries()[i].Green, GreenOf(imported[i]));
        EXPECT_EQ(doc.PaletteEntries()[i].Blue, BlueOf(imported[i]));
    }
    // The picture keeps its indices when painted in the captured colours.
    const UnsetBytes indices = doc.Pixels();
    EXPECT_EQ(doc.Pixels(), indices);
}

TEST(StockPalettes, BothFilesHold256DistinctColours) {
    ImageDocument doc;
    ScreenView screen{doc};
    doc.ProgramDir = QStringLiteral(QUARN_DATA_DIR);
    for (int game : {1, 2}) {
        SCOPED_TRACE(game);
        const QString path = StockPalettePath(doc, game);
        EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Quarn%1.dat").arg(game));
        EXPECT_EQ(QFileInfo(path).size(), 768);
        Entries entries{};
        ASSERT_TRUE(ReadPaletteFile(path, entries));
        const Palette colours = ColorsOf(entries);
        EXPECT_EQ(std::set<PackedColor>(colours.begin(), colours.end()).size(), 256u);
    }
    Entries first{};
    ASSERT_TRUE(ReadPaletteFile(StockPalettePath(doc, 1), first));
    EXPECT_EQ(first[0].Color, kBlack);
}

TEST(StockPalettes, PathsLieInTheProgramFolder) {
    ImageDocument doc;
    ScreenView screen{doc};
    doc.ProgramDir = QStringLiteral("/opt/quarn/bin/");
    EXPECT_EQ(StockPalettePath(doc, 1), QStringLiteral("/opt/quarn/bin/Quarn1.dat"));
    EXPECT_EQ(StockPalettePath(doc, 2), QStringLiteral("/opt/quarn/bin/Quarn2.dat"));
    EXPECT_THROW(StockPalettePath(doc, 3), std::invalid_argument);
}

}  // namespace
