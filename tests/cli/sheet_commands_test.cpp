// quarn-kiv slice and join, run in-process as the executable runs them: every whole cell of a
// grid written as its own picture under names that sort, a sheet built back from them equal to
// the one sliced (indices, palette and palette extent) in every format, and pictures that do not
// belong refused by name with nothing written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/kiv_run.h"
#include "cli/tile_text.h"
#include "core/bitmap.h"
#include "core/text.h"
#include "formats/palette_formats.h"
#include "formats/picture_codecs.h"
#include "formats/raw_layout.h"
#include "operations/match_into_picture.h"
#include "operations/region_ops.h"
#include "support/failing_writes.h"
#include "support/random_pictures.h"
#include "support/raw_layout_file.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

struct KivRun {
    int status;
    std::string out;
    std::string err;
};

// quarn-kiv run with what it says on standard output and standard error.
KivRun RunCapturing(const Arguments& arguments) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = cli::RunCommandLine(arguments);
    std::string out = ::testing::internal::GetCapturedStdout();
    return {status, std::move(out), ::testing::internal::GetCapturedStderr()};
}

bool Says(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// number in decimal, zeros in front up to `digits` digits.
std::string Padded(int number, int digits) {
    std::string text = std::to_string(number);
    return std::string(
               static_cast<std::size_t>(std::max(0, digits - static_cast<int>(text.size()))), '0') +
           text;
}

// A picture whose cell at (column, row) of a grid of w x h cells is all `index`.
void FillCell(Bitmap& picture, int column, int row, int w, int h, std::uint8_t index) {
    for (int y = row * h; y < (row + 1) * h; ++y)
        for (int x = column * w; x < (column + 1) * w; ++x) picture.indexRow(y)[x] = index;
}

TEST(TileText, ReadsSizeOffsetAndGapAndRefusesAnythingElse) {
    struct Good {
        const char* text;
        TileGrid grid;
    };
    const Good goods[] = {
        {"16x16", {16, 16, 0, 0, 0}},
        {"32x24+8+4", {32, 24, 8, 4, 0}},
        {"16X8,gap=1", {16, 8, 0, 0, 1}},
        {"8x8+1+2,gap=3", {8, 8, 1, 2, 3}},
        {" 4x4 ", {4, 4, 0, 0, 0}},
        {"16384x1+0+16384,gap=16384", {16384, 1, 0, 16384, 16384}},
    };
    for (const Good& good : goods) {
        SCOPED_TRACE(good.text);
        EXPECT_EQ(cli::ParseTileText(good.text), good.grid);
    }
    const char* const bads[] = {
        "",
        "16",
        "16x",
        "x16",
        "16x16+1",
        "16x16+1+2+3",
        "16x16,gap=",
        "16x16,gap=-1",
        "-16x16",
        "0x16",
        "16x0",
        "16385x1",
        "99999999999x1",
        "16x16;gap=1",
        "16x16,gap=1+2+3",
        "1.5x2",
        "16x16+-1+2",
        "16x16,gap=16385",
        "16 x 16",
    };
    for (const char* bad : bads) {
        SCOPED_TRACE(bad);
        try {
            cli::ParseTileText(bad);
            ADD_FAILURE() << "taken";
        } catch (const cli::UsageError& error) {
            EXPECT_NE(error.message.find(Trimmed(bad)), std::string::npos) << error.message;
        }
    }
}

class SheetCommandsTest : public ::testing::Test {
protected:
    TempDir dir;

    Bitmap Read(const std::string& name) {
        const std::string path = dir.path(name);
        return ReadPictureFile(path, *FormatOfExtension(path));
    }
    // The files of a folder, sorted by name as a listing sorts them.
    std::vector<std::string> Listing(const std::string& folder) {
        return FileNames(dir.path(folder));
    }
};

// Each whole cell, found by the grid's own arithmetic here, is its own picture with the sheet's
// palette and palette extent; the names sort row by row; a column or row cut by the edge is left
// out and named once.
TEST_F(SheetCommandsTest, SliceWritesEveryWholeCellOfTheGridUnderNamesThatSort) {
    struct Case {
        int width, height;
        const char* tile;
        int cellWidth, cellHeight, offsetX, offsetY, gap;
        int columns, rows;
        const char* cutSaid;  // what the message names, empty for no message
    };
    const Case cases[] = {
        {64, 32, "16x16", 16, 16, 0, 0, 0, 4, 2, ""},
        {70, 40, "16x16", 16, 16, 0, 0, 0, 4, 2, "column 4 is cut by the right edge and row 2"},
        {50, 30, "10x10+3+2,gap=2", 10, 10, 3, 2, 2, 4, 2, "row 2 is cut by the bottom edge"},
        {100, 12, "8x12,gap=1", 8, 12, 0, 0, 1, 11, 1, "column 11 is cut by the right edge"},
        {35, 16, "16x16,gap=2", 16, 16, 0, 0, 2, 2, 1, ""},  // only a gap's width is left over
        {33, 17, "11x17", 11, 17, 0, 0, 0, 3, 1, ""},
        {1, 1, "1x1", 1, 1, 0, 0, 0, 1, 1, ""},
        {120, 10, "5x10", 5, 10, 0, 0, 0, 24, 1, ""},                     // columns 00 to 23
        {21, 137, "20x10+1+6", 20, 10, 1, 6, 0, 1, 13, "row 13 is cut"},  // rows 00 to 12
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile + std::string(" on ") + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        const std::string folder = "cells" + std::to_string(n++);
        const Bitmap sheet = ShortPalettePicture(c.width, c.height, static_cast<unsigned>(n));
        WritePictureFile(dir.path("sheet.png"), PictureFormat::Png, sheet);
        const KivRun run = RunCapturing({"slice", "--tile", c.tile, dir.path("sheet.png"),
                                         "--out-dir", dir.path(folder), "--force"});
        ASSERT_EQ(run.status, 0) << run.err;
        if (*c.cutSaid) {
            EXPECT_TRUE(Says(run.err, c.cutSaid)) << run.err;
            EXPECT_TRUE(Says(run.err, "sheet.png")) << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        } else {
            EXPECT_EQ(run.err, "");
        }
        const std::vector<std::string> files = Listing(folder);
        ASSERT_EQ(files.size(), static_cast<std::size_t>(c.columns * c.rows)) << Join(files, " ");
        const int rowDigits = c.rows > 10 ? 2 : 1;
        const int columnDigits = c.columns > 10 ? 2 : 1;
        int i = 0;
        for (int row = 0; row < c.rows; ++row) {
            for (int column = 0; column < c.columns; ++column, ++i) {
                const std::string name =
                    "sheet-" + Padded(row, rowDigits) + "-" + Padded(column, columnDigits) + ".png";
                ASSERT_EQ(files[static_cast<std::size_t>(i)], name);  // the listing's order
                const int x = c.offsetX + column * (c.cellWidth + c.gap);
                const int y = c.offsetY + row * (c.cellHeight + c.gap);
                EXPECT_EQ(Read(folder + "/" + name),
                          CropBitmap(sheet, Rect{x, y, x + c.cellWidth, y + c.cellHeight}))
                    << name;
            }
        }
    }
}

// Sliced and joined back under the same grid, the sheet is the picture it was: indices, palette
// and palette extent, and the very bytes the editor writes for it. A raw sheet is read by the size
// table with a palette file and sliced into PNG cells, or read through --raw and sliced into raw
// cells that hold their rows alone (joined through --raw of the cell's size).
TEST_F(SheetCommandsTest, SliceThenJoinGivesBackTheSheetInEveryFormat) {
    const std::string palette = dir.write("game.pal", RandomBytes(768, 77));
    struct Case {
        const char* sheet;       // the sheet's file; a picture format's is written first
        Arguments sliceOptions;  // after --tile
        std::string cellExtension;
        Arguments joinOptions;  // after --columns
        const char* joined;
    };
    const Case cases[] = {
        {"sheet.png", {"48x30"}, "png", {"2"}, "joined.png"},
        {"sheet.gif", {"16x10"}, "gif", {"6"}, "joined.gif"},
        {"sheet.bmp", {"24x15"}, "bmp", {"4"}, "joined.bmp"},
        {"sheet.pcx", {"32x10"}, "pcx", {"3"}, "joined.pcx"},
        {"sheet.kiv", {"32x25", "--to", "png", "--palette", palette}, "png", {"10"}, "joined.kiv"},
        {"sheet.dat", {"16x10", "--raw", "96x60"}, "dat", {"6", "--raw", "16x10"}, "joined.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheet);
        const std::string sheetPath = dir.path(c.sheet);
        const std::optional<PictureFormat> format = FormatOfExtension(sheetPath);
        if (format == PictureFormat::Raw) {
            dir.write(c.sheet, RandomBytes(64000, 5));
        } else if (format) {
            // What the editor writes for what it reads: the file its join must give again.
            WritePictureFile(sheetPath, *format, ShortPalettePicture(96, 60, 6));
            WritePictureFile(sheetPath, *format, ReadPictureFile(sheetPath, *format));
        } else {
            dir.write(c.sheet, RandomBytes(96 * 60, 7));
        }
        const std::filesystem::path sheetName(c.sheet);
        const std::string folder = dir.path(sheetName.stem().string() + "-cells-" +
                                            sheetName.extension().string().substr(1));
        const KivRun slice = RunCapturing(
            Joined({{"slice", sheetPath, "--out-dir", folder, "--tile"}, c.sliceOptions}));
        ASSERT_EQ(slice.status, 0) << slice.err;
        std::vector<std::string> cells = FileNames(folder);
        ASSERT_FALSE(cells.empty());
        for (const std::string& cell : cells)
            ASSERT_EQ(std::filesystem::path(cell).extension(), "." + c.cellExtension) << cell;
        for (std::string& cell : cells) cell = folder + "/" + cell;

        const KivRun join = RunCapturing(
            Joined({{"join"}, cells, {dir.path(c.joined), "--columns"}, c.joinOptions}));
        ASSERT_EQ(join.status, 0) << join.err;
        EXPECT_EQ(ReadBytes(dir.path(c.joined)), ReadBytes(sheetPath));
        if (format && *format != PictureFormat::Raw) {
            EXPECT_EQ(Read(c.joined), ReadPictureFile(sheetPath, *format));
            EXPECT_EQ(ReadPictureFile(cells.front(), *format).paletteExtent(),
                      ReadPictureFile(sheetPath, *format).paletteExtent());
        }
    }
    // The PNG cells of the raw sheet carry the palette it was read with.
    EXPECT_EQ(Read("sheet-cells-kiv/sheet-0-0.png").palette(), ReadPaletteFile(palette).colors);
}

// A game file's header, row padding and trailing bytes belong to no cell: its cells joined into a
// PNG and that pasted back onto the file through its layout give the file again, byte for byte.
TEST_F(SheetCommandsTest, AGameFileComesBackFromItsJoinedCellsPastedThroughItsLayout) {
    const RawLayout layout{60, 40, 4, 2};
    const std::string game = dir.write("title.dat", LayoutFile(layout, 7));
    const std::string palette = dir.write("game.pal", RandomBytes(768, 8));
    const Arguments raw{"--raw", "60x40+4,pad=2", "--palette", palette};
    ASSERT_EQ(RunCapturing(Joined({{"slice", "--tile", "20x10", game, "--to", "png", "--out-dir",
                                    dir.path("cells")},
                                   raw}))
                  .status,
              0);
    Arguments cells;
    for (const std::string& cell : Listing("cells")) cells.push_back(dir.path("cells/" + cell));
    ASSERT_EQ(cells.size(), 12u);
    ASSERT_EQ(
        RunCapturing(Joined({{"join", "--columns", "3"}, cells, {dir.path("joined.png")}})).status,
        0);
    const KivRun paste = RunCapturing(
        Joined({{"paste", dir.path("joined.png"), "0,0", game, dir.path("back.dat")}, raw}));
    ASSERT_EQ(paste.status, 0) << paste.err;
    EXPECT_FALSE(Says(paste.out, "pasted by colour")) << paste.out;
    EXPECT_EQ(ReadBytes(dir.path("back.dat")), ReadBytes(game));
}

// (The sheet's name holds a "%2", which must come through into the cells' names as it is.)
TEST_F(SheetCommandsTest, SkipEmptyLeavesOutTheCellsOfOneIndex) {
    Bitmap sheet = ShortPalettePicture(32, 16, 3);
    FillCell(sheet, 0, 0, 8, 8, 0);
    FillCell(sheet, 2, 1, 8, 8, 60);
    FillCell(sheet, 3, 0, 8, 8, 5);
    sheet.indexRow(7)[31] = 6;  // one pixel makes this cell a frame
    WritePictureFile(dir.path("walk%2.png"), PictureFormat::Png, sheet);

    const KivRun run = RunCapturing({"slice", "--tile", "8x8", "--skip-empty",
                                     dir.path("walk%2.png"), "--out-dir", dir.path("cells")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Listing("cells"),
              (std::vector<std::string>{"walk%2-0-1.png", "walk%2-0-2.png", "walk%2-0-3.png",
                                        "walk%2-1-0.png", "walk%2-1-1.png", "walk%2-1-3.png"}));
    EXPECT_TRUE(Says(run.out, "2 of one index left out")) << run.out;
    // Without it every cell is written, the plain ones too.
    ASSERT_EQ(RunCapturing(
                  {"slice", "--tile", "8x8", dir.path("walk%2.png"), "--out-dir", dir.path("all")})
                  .status,
              0);
    EXPECT_EQ(Listing("all").size(), 8u);
    EXPECT_EQ(Read("all/walk%2-1-2.png"), CropBitmap(sheet, Rect{16, 8, 24, 16}));
}

// A cell that exists is not replaced without --force, and the slice then writes no cell at all.
TEST_F(SheetCommandsTest, ExistingCellsRefuseTheSliceUnlessForced) {
    WritePictureFile(dir.path("sheet.png"), PictureFormat::Png, ShortPalettePicture(16, 8, 4));
    std::filesystem::create_directories(dir.path("cells"));
    const std::string existing = dir.write("cells/sheet-0-1.png", {1, 2, 3});
    const Arguments slice{"slice",     "--tile",         "8x8", dir.path("sheet.png"),
                          "--out-dir", dir.path("cells")};
    const KivRun refused = RunCapturing(slice);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Says(refused.err, "sheet-0-1.png")) << refused.err;
    EXPECT_EQ(Listing("cells"), std::vector<std::string>{"sheet-0-1.png"});
    EXPECT_EQ(ReadBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));

    ASSERT_EQ(RunCapturing(Joined({slice, {"--force"}})).status, 0);
    EXPECT_EQ(Read("cells/sheet-0-1.png").width(), 8);
    EXPECT_EQ(Listing("cells").size(), 2u);
}

// Gaps and the rest of a short last row are the background index; each picture sits at its place.
TEST_F(SheetCommandsTest, JoinLaysOutRowsWithGapsAndAShortLastRow) {
    Arguments inputs;
    std::vector<Bitmap> frames;
    const Bitmap first = ShortPalettePicture(5, 4, 30);
    for (int i = 0; i < 5; ++i) {
        Bitmap frame = ShortPalettePicture(5, 4, 30 + static_cast<unsigned>(i));
        frame.setPalette(first.palette());
        frames.push_back(frame);
        inputs.push_back(dir.path("f" + std::to_string(i) + ".png"));
        WritePictureFile(inputs.back(), PictureFormat::Png, frame);
    }
    struct Case {
        Arguments options;
        int gap;
        std::uint8_t background;
    };
    const Case cases[] = {{{"--gap", "2", "--background", "63"}, 2, 63}, {{}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.options, " "));
        const KivRun run = RunCapturing(Joined(
            {{"join", "--columns", "3"}, inputs, {dir.path("sheet.png"), "--force"}, c.options}));
        ASSERT_EQ(run.status, 0) << run.err;
        const Bitmap sheet = Read("sheet.png");
        ASSERT_EQ(sheet.width(), 3 * 5 + 2 * c.gap);
        ASSERT_EQ(sheet.height(), 2 * 4 + c.gap);
        EXPECT_EQ(sheet.palette(), Read("f0.png").palette());
        EXPECT_EQ(sheet.paletteExtent(), Read("f0.png").paletteExtent());
        Bitmap expected = sheet;
        for (int y = 0; y < expected.height(); ++y)
            std::fill_n(expected.indexRow(y), expected.width(), c.background);
        for (int i = 0; i < 5; ++i)
            BlitIndices(frames[static_cast<std::size_t>(i)], expected, (i % 3) * (5 + c.gap),
                        (i / 3) * (4 + c.gap));
        EXPECT_EQ(sheet, expected);
    }
}

// A picture of another size or another palette is named, each one, and nothing is written, not
// even over an existing OUT with --force; --match-palette brings the colours of another palette
// into the first picture's, never onto its transparent entry nor past its length.
TEST_F(SheetCommandsTest, JoinRefusesWhatDoesNotBelongByNameOrMatchesItsPalette) {
    const Bitmap a = ShortPalettePicture(8, 6, 40);
    Bitmap same = ShortPalettePicture(8, 6, 41);
    same.setPalette(a.palette());
    Bitmap wider = ShortPalettePicture(9, 6, 42);
    wider.setPalette(a.palette());
    const Bitmap otherColours = ShortPalettePicture(8, 6, 43);
    Bitmap shot(8, 6, PixelFormat::TrueColor);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) shot.colorRow(y)[x] = PackColor(x * 30, y * 40, 99);
    shot.colorRow(0)[0] = a.palette()[9];  // the transparent entry's own colour
    const struct {
        const char* name;
        const Bitmap& picture;
    } files[] = {{"a.png", a},
                 {"same.png", same},
                 {"wider.png", wider},
                 {"other.png", otherColours},
                 {"shot.png", shot}};
    for (const auto& file : files)
        WritePictureFile(dir.path(file.name), PictureFormat::Png, file.picture);
    const std::string out = dir.write("out.png", {1, 2, 3});

    const KivRun refused = RunCapturing(
        {"join", "--columns", "2", dir.path("a.png"), dir.path("same.png"), dir.path("wider.png"),
         dir.path("other.png"), dir.path("shot.png"), out, "--force"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Says(refused.err, "wider.png: the picture is 9x6, not 8x6")) << refused.err;
    EXPECT_TRUE(Says(refused.err, "other.png: its palette is not the palette of")) << refused.err;
    EXPECT_TRUE(Says(refused.err, "shot.png: its palette")) << refused.err;
    EXPECT_FALSE(Says(refused.err, "same.png")) << refused.err;
    EXPECT_EQ(ReadBytes(out), (std::vector<std::uint8_t>{1, 2, 3}));

    // Matching brings colours in; a size is never matched.
    const KivRun stillWider =
        RunCapturing({"join", "--columns", "2", "--match-palette", dir.path("a.png"),
                      dir.path("wider.png"), out, "--force"});
    EXPECT_EQ(stillWider.status, 1);
    EXPECT_EQ(ReadBytes(out), (std::vector<std::uint8_t>{1, 2, 3}));

    const KivRun matched =
        RunCapturing({"join", "--columns", "2", "--match-palette", dir.path("a.png"),
                      dir.path("other.png"), dir.path("shot.png"), out, "--force"});
    ASSERT_EQ(matched.status, 0) << matched.err;
    EXPECT_TRUE(Says(matched.out, "other.png: matched into the palette of")) << matched.out;
    EXPECT_TRUE(Says(matched.out, "shot.png: matched")) << matched.out;
    const Bitmap sheet = Read("out.png");
    const Bitmap readA = Read("a.png");
    EXPECT_EQ(CropBitmap(sheet, Rect{0, 0, 8, 6}), readA);
    EXPECT_EQ(CropBitmap(sheet, Rect{8, 0, 16, 6}), MatchIntoPicture(Read("other.png"), readA));
    const Bitmap shotCell = CropBitmap(sheet, Rect{0, 6, 8, 12});
    EXPECT_EQ(shotCell, MatchIntoPicture(Read("shot.png"), readA));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_LT(shotCell.indexRow(y)[x], 64) << x << "," << y;
            EXPECT_NE(shotCell.indexRow(y)[x], 9) << x << "," << y;
        }
}

// A full disk at the sheet's last byte: the old OUT stays whole and no temporary file is left.
TEST_F(SheetCommandsTest, AJoinFailingAtItsLastByteLeavesTheOldSheetWhole) {
    Arguments inputs;
    const Bitmap first = ShortPalettePicture(16, 16, 50);
    for (int i = 0; i < 4; ++i) {
        Bitmap frame = ShortPalettePicture(16, 16, 50 + static_cast<unsigned>(i));
        frame.setPalette(first.palette());
        inputs.push_back(dir.path("f" + std::to_string(i) + ".png"));
        WritePictureFile(inputs.back(), PictureFormat::Png, frame);
    }
    const Arguments join = Joined({{"join", "--columns", "2"}, inputs, {dir.path("sheet.png")}});
    ASSERT_EQ(RunCapturing(join).status, 0);
    const std::vector<std::uint8_t> old = ReadBytes(dir.path("sheet.png"));
    const std::vector<std::string> before = FolderEntries(dir.root());
    // The new sheet is written from the other frames first, so it is not the old one.
    const Arguments rejoin{"join",    "--columns", "2",       inputs[3],
                           inputs[2], inputs[1],   inputs[0], dir.path("sheet.png"),
                           "--force"};
    ASSERT_EQ(RunCapturing(Joined({rejoin, {"--gap", "0"}})).status, 0);
    const std::size_t size = ReadBytes(dir.path("sheet.png")).size();
    ASSERT_EQ(RunCapturing(Joined({join, {"--force"}})).status, 0);
    ASSERT_EQ(ReadBytes(dir.path("sheet.png")), old);

    KivRun run{};
    {
        const FileSizeLimit limit(size - 1);
        ASSERT_TRUE(limit.set());
        run = RunCapturing(rejoin);
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Says(run.err, "sheet.png")) << run.err;
    EXPECT_EQ(ReadBytes(dir.path("sheet.png")), old);
    EXPECT_EQ(FolderEntries(dir.root()), before);
}

TEST_F(SheetCommandsTest, WrongCommandLinesAreUsageErrorsAndWriteNothing) {
    WritePictureFile(dir.path("a.png"), PictureFormat::Png, ShortPalettePicture(16, 16, 60));
    const std::string a = dir.path("a.png");
    const std::string out = dir.path("out.png");
    const std::string cells = dir.path("cells");
    struct Case {
        Arguments arguments;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {{"slice", a, "--out-dir", cells}, 2, "--tile"},
        {{"slice", "--tile", "16", a, "--out-dir", cells}, 2, "WxH"},
        {{"slice", "--tile", "0x8", a, "--out-dir", cells}, 2, "width"},
        {{"slice", "--tile", "8x8", a}, 2, "--out-dir"},
        {{"slice", "--tile", "8x8", a, a, "--out-dir", cells}, 2, "one picture"},
        {{"slice", "--tile", "8x8", a, "--out-dir", cells, "--to", "tga"}, 2, "tga"},
        {{"slice", "--tile", "8x8+9+0", a, "--out-dir", cells}, 1, "no whole 8x8 cell"},
        {{"slice", "--tile", "8x8", dir.path("missing.png"), "--out-dir", cells}, 1, "missing.png"},
        {{"join", a, a, out}, 2, "--columns"},
        {{"join", "--columns", "0", a, out}, 2, "--columns"},
        {{"join", "--columns", "x", a, out}, 2, "--columns"},
        {{"join", "--columns", "2", "--gap", "-1", a, out}, 2, "--gap"},
        {{"join", "--columns", "2", "--background", "256", a, out}, 2, "--background"},
        {{"join", "--columns", "2", out}, 2, "IN... OUT"},
        {{"join", "--columns", "2", a, dir.path("out.tga")}, 1, "out.tga"},
        {{"join", "--columns", "2", a, dir.path("missing.png"), out}, 1, "missing.png"},
        {{"join", "--columns", "2", a, a}, 1, "is the input itself"},
        {{"join", "--columns", "16384", a, a, out}, 1, "16384"},  // wider than any picture
        {{"slice", "--help"}, 0, ""},
        {{"join", "--help"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.arguments, " "));
        const KivRun run = RunCapturing(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(Says(run.err, c.said)) << run.err;
        EXPECT_FALSE(FileExists(out));
        EXPECT_FALSE(FileExists(cells));
    }
    EXPECT_EQ(ReadBytes(a).empty(), false);
}

}  // namespace
