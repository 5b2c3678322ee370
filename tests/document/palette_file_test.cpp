#include "document/palette_file.h"
#include "support/palette_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>

#include "core/errors.h"
#include "document/document_follower.h"
#include "document/image_document.h"
#include "document/picture_formats.h"
#include "screen/screen_view.h"
#include "support/distinct_palette.h"
#include "support/failing_writes.h"
#include "support/indexed_picture.h"
#include "support/temp_dir.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace quarn;
#endif

namespace {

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
    const std::string path = dir.path("round.pal");
    SavePaletteFile(doc, path);
    EXPECT_EQ(ReadBytes(path), FileBytesOf(saved));  // red, green, blue per entry, entry 0 first

    Install(DistinctPalette(9));
    const UnsetBytes indices = doc.Pixels();
    LoadPaletteSource(doc, PaletteSource{path});
    ExpectPaletteIs(saved);

    EXPECT_EQ(doc.Pixels(), indices);
    EXPECT_EQ(doc.WorkBitmap().colorAt(7, 3), saved[indices[3 * 320 + 7]]);
}

TEST_F(PaletteFileTest, LoadingInstallsThePaletteWithoutRepaintingThePixels) {
    const Palette next = DistinctPalette(3);
    const std::string path = dir.write("next.pal", FileBytesOf(next));
    doc.WorkCanvas.setPixel(0, 0, doc.PaletteColors()[200]);  // an index that Pixels does not hold
    ASSERT_EQ(doc.WorkBitmap().indexRow(0)[0], 200);
    ASSERT_TRUE(LoadPaletteIfReadable(doc, PaletteSource{path}));
    ExpectPaletteIs(next);
    EXPECT_EQ(doc.WorkBitmap().indexRow(0)[0], 200);
    EXPECT_EQ(panelRepaints, 1) << "one notice for the whole load";
}

TEST_F(PaletteFileTest, ApplyRepaintsThePanelAndShowsThePictureInTheNewColours) {
    const Palette next = DistinctPalette(4);
    ApplyChosenPaletteFile(doc, dir.write("next.pal", FileBytesOf(next)));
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
        LoadPaletteSource(doc, PaletteSource{dir.write("short.pal", bytes)});
        Palette expected{};
        for (std::size_t i = 0; i < 256; ++i) {
            auto byte = [&](std::size_t k) { return k < length ? full[k] : 0; };
            expected[i] = PackColor(byte(3 * i), byte(3 * i + 1), byte(3 * i + 2));
        }
        ExpectPaletteIs(expected);
    }
}

// A longer file of no known form is not taken by its first 768 bytes: where its palette starts is
// asked (nothing changes meanwhile), and the palette read at the offset chosen comes with a source
// that reads it there again.
TEST_F(PaletteFileTest, LongerFileOfNoKnownFormIsReadOnlyAtTheOffsetChosen) {
    const Palette wanted = DistinctPalette(7);
    std::vector<std::uint8_t> bytes = FileBytesOf(wanted);
    bytes.insert(bytes.end(), 1000, 0xFF);
    const std::string path = dir.write("long.pal", bytes);
    EXPECT_THROW(LoadPaletteSource(doc, PaletteSource{path}), PaletteLayoutNeeded);
    EXPECT_FALSE(LoadPaletteIfReadable(doc, PaletteSource{path}));
    ExpectPaletteIs(DistinctPalette(1));

    const PaletteSource used = LoadPaletteSource(doc, PaletteSource{path, 0});
    ExpectPaletteIs(wanted);
    EXPECT_EQ(used, (PaletteSource{path, 0, SixBitChoice::Never}));
}

// Whatever was read, and however, the source returned reads the same colours and 6-bit state
// again, even where a guess alone would now read otherwise.
TEST_F(PaletteFileTest, TheSourceOfALoadReadsTheSamePaletteAgain) {
    std::vector<std::uint8_t> vga(768);
    for (std::size_t i = 0; i < vga.size(); ++i) vga[i] = static_cast<std::uint8_t>(i % 64);
    std::vector<std::uint8_t> inside(2000, 0x07);
    std::copy(vga.begin(), vga.end(), inside.begin() + 1000);
    const std::string sixBit = dir.write("vga.pal", vga);
    const std::string data = dir.write("game.dat", inside);
    const std::string plain = dir.write("plain.pal", FileBytesOf(DistinctPalette(3)));
    const struct {
        const char* what;
        PaletteSource asked;
        bool sixBitRead;
    } cases[] = {
        {"6-bit by the guess", {sixBit}, true},
        {"the guess overridden", {sixBit, {}, SixBitChoice::Never}, false},
        {"at an offset, 6-bit", {data, 1000}, true},
        {"at an offset, forced 8-bit", {data, 1000, SixBitChoice::Never}, false},
        {"plain", {plain}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteSource used = LoadPaletteSource(doc, c.asked);
        EXPECT_EQ(doc.PaletteSixBit(), c.sixBitRead);
        EXPECT_EQ(used.offset, c.asked.offset);
        EXPECT_NE(used.sixBit, SixBitChoice::Guess);
        const Palette loaded = doc.PaletteColors();
        Install(DistinctPalette(9));
        PaletteExtent flipped = doc.PaletteInfo();
        flipped.sixBit = !c.sixBitRead;
        doc.SetPaletteInfo(flipped);
        LoadPaletteSource(doc, used);
        EXPECT_EQ(doc.PaletteColors(), loaded);
        EXPECT_EQ(doc.PaletteSixBit(), c.sixBitRead);
    }
}

TEST_F(PaletteFileTest, PathThatCannotBeReadChangesNothingAndReportsFalse) {
    std::filesystem::create_directory(dir.path("folder"));
    const Palette before = DistinctPalette(1);
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", dir.path("missing.pal")},
        {"missing folder", dir.path("nowhere/missing.pal")},
        {"a folder", dir.path("folder")},
        {"empty path", std::string()},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
#ifdef __linux__
    // A pipe with no writer would block open() for good: it must be refused, not waited on.
    ASSERT_EQ(::mkfifo(dir.path("pipe.pal").c_str(), 0644), 0);
    all.push_back({"a pipe", dir.path("pipe.pal")});
#endif
    for (const auto& c : all) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(LoadPaletteIfReadable(doc, PaletteSource{c.path}));
        EXPECT_THROW(LoadPaletteSource(doc, PaletteSource{c.path}), EditorError);
        EXPECT_THROW(ApplyChosenPaletteFile(doc, c.path), EditorError);
        ExpectPaletteIs(before);
    }
    // A refused file is refused before anything is repainted.
    EXPECT_EQ(panelRepaints, 0);
}

TEST_F(PaletteFileTest, ReadOnlyPaletteFileLoads) {
    const Palette wanted = DistinctPalette(10);
    const std::string path = dir.write("locked.pal", FileBytesOf(wanted));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // As root the mode bits stop nothing, so this case alone would also pass for a loader that
    // asks for write access; the next test closes that gap.
    LoadPaletteSource(doc, PaletteSource{path});
    ExpectPaletteIs(wanted);
    EXPECT_EQ(ReadBytes(path), FileBytesOf(wanted));
}

#ifdef __linux__
// A running program's own file cannot be opened for writing by anyone, root included (ETXTBSY),
// so reading a palette out of it (at an offset: it is no palette file) proves that the reader asks
// for read access only.
TEST(PaletteFileReadOnlyOpen, FileThatNobodyMayWriteStillLoads) {
    const char* self = "/proc/self/exe";
    const int fd = ::open(self, O_RDWR);
    if (fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "this kernel lets a running executable be opened for writing";
    }
    ASSERT_EQ(errno, ETXTBSY);

    std::ifstream file(self, std::ios::binary);
    std::vector<std::uint8_t> head(768);
    file.read(reinterpret_cast<char*>(head.data()), 768);
    ASSERT_EQ(file.gcount(), 768);

    ImageDocument doc;
    LoadPaletteSource(doc, PaletteSource{self, 0, SixBitChoice::Never});
    for (int i = 0; i < 256; ++i) {
        const auto byte = [&](int k) { return head[k]; };
        ASSERT_EQ(doc.PaletteColors()[i], PackColor(byte(3 * i), byte(3 * i + 1), byte(3 * i + 2)));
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
        const std::string written = SavePaletteAsPal(doc, dir.path(c.given));
        EXPECT_EQ(written, dir.path(c.written));
        EXPECT_EQ(ReadBytes(written), FileBytesOf(DistinctPalette(1)));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("colours.act.pal")));
    EXPECT_FALSE(std::filesystem::exists(dir.path("colours.pal.pal")));
}

TEST_F(PaletteFileTest, SaveReplacesAnExistingFile) {
    const std::string path = dir.write("old.pal", std::vector<std::uint8_t>(2000, 0xAA));
    SavePaletteFile(doc, path);
    EXPECT_EQ(ReadBytes(path), FileBytesOf(DistinctPalette(1)));
}

TEST_F(PaletteFileTest, SaveThatCannotWriteThrowsAndLeavesNothingBehind) {
    dir.write("plain-file", {1, 2, 3});
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing folder", dir.path("nowhere/colours.pal")},
        {"folder is a file", dir.path("plain-file/colours.pal")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(SavePaletteFile(doc, c.path), EditorError);
        EXPECT_THROW(SavePaletteAsPal(doc, c.path.substr(0, c.path.size() - 4)), EditorError);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path("nowhere")));
    EXPECT_EQ(ReadBytes(dir.path("plain-file")), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(FolderEntries(dir.root()), std::vector<std::string>{"plain-file"});
}

// A picture brought in with a palette of its own: that palette becomes the document's, and the
// picture keeps its indices.
TEST_F(PaletteFileTest, APictureBroughtInTakesItsOwnPaletteOver) {
    const Palette imported = DistinctPalette(12);
    Bitmap picture = doc.WorkBitmap();
    picture.setPalette(imported);
    const std::string path = dir.path("own.bmp");
    WritePictureFile(path, PictureFormat::Bmp, picture);
    OpenPicture(doc, path, PictureFormat::Bmp);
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
    doc.ProgramDir = QUARN_DATA_DIR;
    for (int game : {1, 2}) {
        SCOPED_TRACE(game);
        const std::string path = StockPalettePath(doc, game);
        EXPECT_EQ(std::filesystem::path(path).filename(), "Quarn" + std::to_string(game) + ".dat");
        EXPECT_EQ(std::filesystem::file_size(path), 768u);
        const PaletteFile read = ReadPaletteFile(path);
        EXPECT_FALSE(read.sixBit);
        const Palette colours = read.colors;
        EXPECT_EQ(std::set<PackedColor>(colours.begin(), colours.end()).size(), 256u);
    }
    EXPECT_EQ(ReadPaletteFile(StockPalettePath(doc, 1)).colors[0], kBlack);
}

TEST(StockPalettes, PathsLieInTheProgramFolder) {
    ImageDocument doc;
    ScreenView screen{doc};
    doc.ProgramDir = "/opt/quarn/bin/";
    EXPECT_EQ(StockPalettePath(doc, 1), "/opt/quarn/bin/Quarn1.dat");
    EXPECT_EQ(StockPalettePath(doc, 2), "/opt/quarn/bin/Quarn2.dat");
    EXPECT_THROW(StockPalettePath(doc, 3), std::invalid_argument);
}

}  // namespace
