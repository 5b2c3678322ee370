// quarn-kiv's commands run in-process through RunCommandLine, as the executable runs them: exit
// statuses, what each command writes, and what a refused file leaves behind.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/kiv_run.h"
#include "cli/stock_palettes.h"
#include "core/bitmap.h"
#include "core/text.h"
#include "formats/picture_codecs.h"
#include "formats/raw_layout.h"
#include "operations/palette_match.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

// A game-like picture: runs of colours, not noise.
std::vector<std::uint8_t> RunsOfColours(int width, int height, unsigned seed) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height);
    std::mt19937 gen(seed);
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t run = 1 + gen() % 40;
        const auto colour = static_cast<std::uint8_t>(gen() % 256);
        for (std::size_t k = 0; k < run && i < bytes.size(); ++k) bytes[i++] = colour;
    }
    return bytes;
}

std::vector<std::uint8_t> PaletteBytes(unsigned seed) {
    return RandomBytes(768, seed);
}

class CliTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(CliTest, AGamePictureWithAHeaderGoesToPngAndBackByteForByte) {
    // 800 x 600 after a 4-byte header of its width and height.
    std::vector<std::uint8_t> file{0x20, 0x03, 0x58, 0x02};
    const std::vector<std::uint8_t> indices = RunsOfColours(800, 600, 1);
    file.insert(file.end(), indices.begin(), indices.end());
    const std::string in = dir.write("title.dat", file);
    const std::string pal = dir.write("title.pal", PaletteBytes(2));

    ASSERT_EQ(
        RunKiv({"convert", in, dir.path("title.png"), "--raw", "800x600+4", "--palette", pal}), 0);
    const Bitmap png = ReadPictureFile(dir.path("title.png"), PictureFormat::Png);
    ASSERT_EQ(png.width(), 800);
    EXPECT_EQ(std::vector<std::uint8_t>(png.indexRow(0), png.indexRow(0) + 800 * 600), indices);

    // From the PNG back into the layout: the rows land where they were; the header, which a PNG
    // does not keep, is written as zeros.
    ASSERT_EQ(
        RunKiv({"convert", dir.path("title.png"), dir.path("back.dat"), "--raw", "800x600+4"}), 0);
    const std::vector<std::uint8_t> back = ReadBytes(dir.path("back.dat"));
    ASSERT_EQ(back.size(), file.size());
    EXPECT_TRUE(std::equal(back.begin() + 4, back.end(), file.begin() + 4));

    // Raw to raw through the input's own layout keeps the header too: the whole file.
    ASSERT_EQ(RunKiv({"convert", in, dir.path("copy.kiv"), "--raw", "800x600+4"}), 0);
    EXPECT_EQ(ReadBytes(dir.path("copy.kiv")), file);
}

TEST_F(CliTest, ARawPictureWithoutAPaletteGetsAGreyRamp) {
    const std::string in = dir.write("p.kiv", RunsOfColours(320, 200, 3));
    ASSERT_EQ(RunKiv({"convert", in, dir.path("p.bmp")}), 0);
    const Bitmap bmp = ReadPictureFile(dir.path("p.bmp"), PictureFormat::Bmp);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(bmp.palette()[i], PackColor(i, i, i));
}

TEST_F(CliTest, ExitStatusesAndRefusals) {
    const std::string good = dir.write("good.kiv", RunsOfColours(320, 200, 4));
    const std::string existing = dir.write("existing.png", {1, 2, 3});
    struct Case {
        const char* name;
        Arguments arguments;
        int status;
    };
    const Case cases[] = {
        {"no command", {}, 2},
        {"unknown command", {"paint"}, 2},
        {"unknown option", {"convert", "--frobnicate", good, dir.path("x.png")}, 2},
        {"one file too few", {"convert", good}, 2},
        {"bad layout", {"convert", good, dir.path("x.png"), "--raw", "800by600"}, 2},
        {"bad palette bits", {"convert", good, dir.path("x.png"), "--palette-bits", "7"}, 2},
        {"--to without --out-dir", {"convert", "--to", "png", good}, 2},
        {"avoid leaves nothing",
         {"convert", good, dir.path("x.png"), "--match-palette", good, "--avoid", "0-255"},
         2},
        {"--transparent inside --avoid",
         {"convert", good, dir.path("x.png"), "--match-palette", good, "--avoid", "0,240-255",
          "--transparent", "250"},
         2},
        {"--transparent past 255", {"convert", good, dir.path("x.png"), "--transparent", "256"}, 2},
        {"a block past 255", {"palette", "move", "250-255", "251", good, dir.path("x.kiv")}, 2},
        {"an index past 255", {"palette", "swap", "1", "256", good, dir.path("x.kiv")}, 2},
        {"help", {"convert", "--help"}, 0},
        {"an existing output", {"convert", good, existing}, 1},
        {"the output is the input", {"convert", good, good, "--force"}, 1},
        {"a missing input", {"convert", dir.path("missing.kiv"), dir.path("m.png")}, 1},
        {"an unknown extension", {"convert", good, dir.path("x.tga")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunKiv(c.arguments), c.status);
    }
    // Nothing refused left an output behind, and the existing file is as it was.
    EXPECT_FALSE(FileExists(dir.path("x.png")));
    EXPECT_FALSE(FileExists(dir.path("m.png")));
    EXPECT_EQ(ReadBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));
    // --force replaces it.
    EXPECT_EQ(RunKiv({"convert", good, existing, "--force"}), 0);
    EXPECT_EQ(ReadPictureFile(existing, PictureFormat::Png).width(), 320);
}

TEST_F(CliTest, ABatchConvertsTheGoodFilesAndNamesTheBadOnes) {
    Arguments inputs;
    for (int i = 0; i < 5; ++i)
        inputs.push_back(dir.write("pic" + std::to_string(i) + ".kiv",
                                   RunsOfColours(320, 200, 10 + static_cast<unsigned>(i))));
    inputs.insert(inputs.begin() + 2, dir.write("broken.kiv", {1, 2, 3}));  // no size of the table
    std::filesystem::create_directory(dir.path("other"));
    inputs.push_back(dir.write("other/pic0.kiv", RunsOfColours(320, 200, 99)));  // the same name
    const std::string out = dir.path("out/png");  // made by the command

    EXPECT_EQ(RunKiv(Joined({{"convert", "--to", "png", "--out-dir", out, "-j", "2"}, inputs})), 1);
    for (int i = 0; i < 5; ++i) {
        const std::string png = out + "/pic" + std::to_string(i) + ".png";
        ASSERT_TRUE(FileExists(png)) << png;
        EXPECT_EQ(ReadPictureFile(png, PictureFormat::Png).width(), 320);
    }
    EXPECT_FALSE(FileExists(out + "/broken.png"));
    // pic0 came from the first input, not from the second of that name.
    const Bitmap first = ReadPictureFile(out + "/pic0.png", PictureFormat::Png);
    const std::vector<std::uint8_t> expected = RunsOfColours(320, 200, 10);
    EXPECT_EQ(std::vector<std::uint8_t>(first.indexRow(0), first.indexRow(0) + 64000), expected);

    // Once more: every output exists, so every file is refused, and that is status 1 too.
    EXPECT_EQ(RunKiv(Joined({{"convert", "--to", "png", "--out-dir", out},
                             {inputs.begin(), inputs.begin() + 2}})),
              1);
}

// A name is the bytes the user gave, nothing read into it: a leading ':' (once taken for a
// resource inside the program, so the file could not be read and its output went beside the
// output folder), markers such as %1 in a message's file name, bytes that are not UTF-8.
TEST_F(CliTest, FileNamesAreTakenAsSpelled) {
    const std::vector<std::string> names = {":sprite", "50%1 %2", "caf\xE9", "-1,2"};
    const std::string out = dir.path("out");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> indices = RunsOfColours(320, 200, 5);
        const std::string in = dir.write(name + ".kiv", indices);

        ASSERT_EQ(RunKiv({"convert", "--to", "png", "--out-dir", out, "--", in}), 0);
        EXPECT_EQ(FileNames(out), std::vector<std::string>{name + ".png"});
        const Bitmap png = ReadPictureFile(out + "/" + name + ".png", PictureFormat::Png);
        ASSERT_EQ(png.width(), 320);
        EXPECT_EQ(std::vector<std::uint8_t>(png.indexRow(0), png.indexRow(0) + 64000), indices);
        std::filesystem::remove_all(out);

        // Refused, the name is in the message as given, once where the file is named and once in
        // the reason.
        const std::string missing = dir.path(name + " gone.kiv");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunKiv({"convert", "--", missing, dir.path("x.png")}), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "quarn-kiv: " + missing + ": Cannot open \"" + missing + "\": No such file\n");
    }
}

TEST_F(CliTest, PaletteCommandsRemapOrKeepIndices) {
    // Indices 0..255 in a row under a palette of distinct colours.
    std::vector<std::uint8_t> indices(64000);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> palette(768);
    for (int i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i);
        palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<std::uint8_t>(i / 2);
    }
    const std::string pal = dir.write("distinct.pal", palette);
    const std::string in = dir.write("in.kiv", indices);
    ASSERT_EQ(RunKiv({"convert", in, dir.path("in.png"), "--palette", pal}), 0);
    const Bitmap original = ReadPictureFile(dir.path("in.png"), PictureFormat::Png);

    // swap 3 7: colours follow their pixels; with --keep-indices the pixels keep their bytes.
    ASSERT_EQ(RunKiv({"palette", "swap", "3", "7", dir.path("in.png"), dir.path("swap.png")}), 0);
    const Bitmap swapped = ReadPictureFile(dir.path("swap.png"), PictureFormat::Png);
    EXPECT_EQ(swapped.indexRow(0)[3], 7);
    EXPECT_EQ(swapped.colorAt(3, 0), original.colorAt(3, 0));
    ASSERT_EQ(RunKiv({"palette", "swap", "3", "7", "--keep-indices", dir.path("in.png"),
                      dir.path("keep.png")}),
              0);
    const Bitmap kept = ReadPictureFile(dir.path("keep.png"), PictureFormat::Png);
    EXPECT_EQ(kept.indexRow(0)[3], 3);
    EXPECT_EQ(kept.colorAt(3, 0), original.colorAt(7, 0));

    // set 5 to a colour; move 2-3 5 gives the order 0 1 4 5 6 2 3 7 with pixels remapped.
    ASSERT_EQ(RunKiv({"palette", "set", "5", "FF8000", dir.path("in.png"), dir.path("set.png")}),
              0);
    EXPECT_EQ(ReadPictureFile(dir.path("set.png"), PictureFormat::Png).palette()[5],
              PackColor(255, 128, 0));
    ASSERT_EQ(RunKiv({"palette", "move", "2-3", "5", dir.path("in.png"), dir.path("move.png")}), 0);
    const Bitmap moved = ReadPictureFile(dir.path("move.png"), PictureFormat::Png);
    const int order[8] = {0, 1, 4, 5, 6, 2, 3, 7};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(moved.palette()[i], original.palette()[order[i]]);
    for (int x = 0; x < 256; ++x) EXPECT_EQ(moved.colorAt(x, 0), original.colorAt(x, 0)) << x;

    // A palette command on a folder of files, and usage on a raw picture.
    ASSERT_EQ(RunKiv({"palette", "merge-duplicates", "--out-dir", dir.path("merged"),
                      dir.path("in.png"), dir.path("swap.png")}),
              0);
    EXPECT_TRUE(FileExists(dir.path("merged/in.png")));
    EXPECT_TRUE(FileExists(dir.path("merged/swap.png")));
    EXPECT_EQ(RunKiv({"palette", "usage", in}), 0);
}

// A batch of true-colour pictures into a game's palette, on two workers that keep their matchers
// from picture to picture: each output is what the matching gives that picture alone, and no pixel
// lands on an avoided entry.
TEST_F(CliTest, ABatchComesIntoAPaletteInForceAvoidingTheReservedEntries) {
    const std::vector<std::uint8_t> paletteBytes = PaletteBytes(31);
    const std::string pal = dir.write("game.pal", paletteBytes);
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] =
            PackColor(paletteBytes[3 * i], paletteBytes[3 * i + 1], paletteBytes[3 * i + 2]);
    IndexSet avoid;
    avoid.set(0);
    for (int i = 240; i < 256; ++i) avoid.set(static_cast<std::size_t>(i));

    Arguments inputs;
    std::vector<Bitmap> pictures;
    for (int p = 0; p < 4; ++p) {
        Bitmap picture(64, 48, PixelFormat::TrueColor);
        const std::vector<std::uint8_t> noise = RandomBytes(64 * 48, 70 + p);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                picture.colorRow(y)[x] = PackColor(x * 4, (y * 5 + p * 40) & 0xFF,
                                                   noise[static_cast<std::size_t>(y * 64 + x)]);
        // An avoided entry's exact colour: it must still not be used.
        picture.colorRow(0)[0] = palette[245];
        const std::string name = dir.path("shot" + std::to_string(p) + ".png");
        WritePictureFile(name, PictureFormat::Png, picture);
        inputs.push_back(name);
        pictures.push_back(picture);
    }
    for (const char* dither : {"none", "fs"}) {
        const std::string out = dir.path(std::string("into-") + dither);
        ASSERT_EQ(
            RunKiv(Joined({{"convert", "--to", "png", "--out-dir", out, "-j", "2",
                            "--match-palette", pal, "--dither", dither, "--avoid", "0,240-255"},
                           inputs})),
            0);
        const MatchOptions options{
            std::string_view(dither) == "fs" ? Dithering::FloydSteinberg : Dithering::None, avoid};
        for (int p = 0; p < 4; ++p) {
            const Bitmap result =
                ReadPictureFile(out + "/shot" + std::to_string(p) + ".png", PictureFormat::Png);
            EXPECT_EQ(result,
                      MatchToPalette(pictures[static_cast<std::size_t>(p)], palette, options))
                << dither << " picture " << p;
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    ASSERT_FALSE(avoid.test(result.indexRow(y)[x])) << x << "," << y;
        }
    }
}

TEST_F(CliTest, TransparentIndexGoesOutAndInfoShowsItWithTheEntryCount) {
    const std::string good = dir.write("good.kiv", RunsOfColours(320, 200, 4));
    ASSERT_EQ(RunKiv({"convert", good, dir.path("t.png"), "--transparent", "7"}), 0);
    EXPECT_EQ(ReadPictureFile(dir.path("t.png"), PictureFormat::Png).paletteExtent(),
              (PaletteExtent{256, 7, {}}));
    ASSERT_EQ(RunKiv({"convert", good, dir.path("t.gif"), "--transparent", "9"}), 0);
    EXPECT_EQ(
        ReadPictureFile(dir.path("t.gif"), PictureFormat::Gif).paletteExtent().transparentIndex, 9);

    // A 16-entry PNG, a 6-bit palette and a JASC one, by content whatever their names.
    Bitmap small(4, 4, PixelFormat::Indexed8);
    small.setPaletteExtent({16, 3, {}});
    WritePictureFile(dir.path("small.png"), PictureFormat::Png, small);
    std::vector<std::uint8_t> vga(768, 0);
    for (std::size_t i = 0; i < vga.size(); ++i) vga[i] = static_cast<std::uint8_t>(i % 64);
    const std::string vgaPath = dir.write("vga.col", vga);
    const std::string jasc = "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n";
    const std::string jascPath =
        dir.write("two.txt", std::vector<std::uint8_t>(jasc.begin(), jasc.end()));

    ::testing::internal::CaptureStdout();
    const int status =
        RunKiv({"info", dir.path("small.png"), dir.path("t.png"), vgaPath, jascPath});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    const std::vector<std::string> lines = Split(out, '\n');
    ASSERT_EQ(lines.size(), 5u) << out;  // and nothing after the last line's end
    EXPECT_EQ(lines[0],
              dir.path("small.png") + ": PNG 4x4, 16 palette entries, 8-bit, transparent index 3");
    EXPECT_EQ(lines[1],
              dir.path("t.png") + ": PNG 320x200, 256 palette entries, 8-bit, transparent index 7");
    EXPECT_EQ(lines[2], vgaPath + ": palette, plain, 256 entries, 6-bit");
    EXPECT_EQ(lines[3], jascPath + ": palette, JASC, 2 entries, 8-bit");
    EXPECT_EQ(lines[4], "");
}

// A file of fourteen 768-byte palettes: `info` counts them, FILE#K takes the K-th (from 1), and
// naming the file alone asks for one; a bad number is a usage error.
TEST_F(CliTest, AFileOfSeveralPalettesIsCountedAndItsPalettesTakenByNumber) {
    std::vector<std::uint8_t> palettes;
    for (unsigned k = 0; k < 14; ++k) {
        const auto one = PaletteBytes(100 + k);
        palettes.insert(palettes.end(), one.begin(), one.end());
    }
    const std::string pal = dir.write("playpal.lmp", palettes);
    const std::string in = dir.write("floor.kiv", RunsOfColours(320, 200, 9));

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunKiv({"info", pal}), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, pal + ": palettes: 14 × 768 bytes\n");

    for (const int k : {1, 2, 14}) {
        SCOPED_TRACE(k);
        const std::string png = dir.path("floor" + std::to_string(k) + ".png");
        ASSERT_EQ(RunKiv({"convert", in, png, "--palette", pal + "#" + std::to_string(k)}), 0);
        const Bitmap read = ReadPictureFile(png, PictureFormat::Png);
        const auto want = PaletteBytes(100 + static_cast<unsigned>(k) - 1);
        for (int i = 0; i < 256; ++i) {
            const auto at = static_cast<std::size_t>(i) * 3;
            ASSERT_EQ(read.palette()[i], PackColor(want[at], want[at + 1], want[at + 2])) << i;
        }
    }

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunKiv({"convert", in, dir.path("none.png"), "--palette", pal}), 1);
    const std::string asked = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(asked.find("holds 14 palettes"), std::string::npos) << asked;
    EXPECT_FALSE(FileExists(dir.path("none.png")));
    for (const char* bad : {"#0", "#x", "#", "#-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(RunKiv({"convert", in, dir.path("bad.png"), "--palette", pal + bad}), 2);
    }
    EXPECT_EQ(RunKiv({"convert", in, dir.path("bad.png"), "--palette", pal + "#15"}), 1);
    EXPECT_FALSE(FileExists(dir.path("bad.png")));
}

}  // namespace

namespace {

// The stock palettes by their bare names: from the current folder when one of that name is there,
// else from the program's data folder; anything else is left as given.
TEST(CliStockPalettes, BareStockNamesFallBackToTheDataFolder) {
    TempDir dir;
    ASSERT_TRUE(std::filesystem::create_directories(dir.path("work")));
    ASSERT_TRUE(std::filesystem::create_directories(dir.path("share")));
    dir.write("share/Quarn1.dat", PaletteBytes(1));
    dir.write("share/Quarn2.dat", PaletteBytes(2));
    dir.write("work/Quarn2.dat", PaletteBytes(3));  // the user's own file of a stock name
    const std::string data = dir.path("share/");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path("work"));

    struct Case {
        std::string given, dataFolder, expected;
    };
    const std::vector<Case> cases = {
        {"Quarn1.dat", data, data + "Quarn1.dat"},
        {"Quarn2.dat", data, "Quarn2.dat"},      // the current folder's comes first
        {"./Quarn1.dat", data, "./Quarn1.dat"},  // a path is a path
        {"sub/Quarn1.dat", data, "sub/Quarn1.dat"},
        {"quarn1.dat", data, "quarn1.dat"},  // only the exact names
        {"game.pal", data, "game.pal"},
        {"Quarn1.dat", "", "Quarn1.dat"},                      // no data folder known
        {"Quarn1.dat", dir.path("work/none/"), "Quarn1.dat"},  // not there either
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::StockPaletteOr(c.given, c.dataFolder), c.expected)
            << c.given << " with " << c.dataFolder;
    }
    std::filesystem::current_path(before);
}

}  // namespace
