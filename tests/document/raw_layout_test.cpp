/*
 * Checks raw pictures described by an explicit layout of width, height, header bytes and row
 * padding. A layout reaches the reader either from parsed text or from guesses based on the file
 * size and its first bytes. Reading splits a file into header, pixels, padding and trailing bytes,
 * and writing joins them again around a possibly edited or resized picture, so an unedited picture
 * must give back the same file. The tests use this round trip together with the bounds on layouts,
 * the order of guesses and the text form.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/errors.h"
#include "formats/raw_layout.h"

#include "support/raw_layout_file.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

// Skips the header, then y full rows with their padding, then x pixels. In a 5 x 4 layout with
// header 8 and padding 3, pixel (4, 3) is byte 8 + 3 * 8 + 4 = 36. Passing x equal to the width
// gives the row's first padding byte, which the resize test uses.
std::size_t PixelOffset(const RawLayout& layout, int x, int y) {
    return static_cast<std::size_t>(layout.headerBytes) +
           static_cast<std::size_t>(y) *
               static_cast<std::size_t>(layout.width + layout.rowPadding) +
           static_cast<std::size_t>(x);
}

// Gives the message of the EditorError, or an empty string when the layout was read. Other
// exception types pass through and fail the test.
std::string ReadFailure(std::span<const std::uint8_t> file, const RawLayout& layout,
                        const std::string& name) {
    try {
        ReadRawLayout(file, layout, name);
    } catch (const EditorError& e) {
        return e.message();
    }
    return {};
}

// The trailing count is kept beside the layout because it is not part of one: it follows from the
// file size.
struct LayoutCase {
    RawLayout layout;
    int trailing;
};

// Headers of 0, 4 and 8 bytes, padding of 0 and 3, with and without trailing bytes.
const LayoutCase kLayouts[] = {
    {{4, 3, 0, 0}, 0}, {{8, 2, 4, 0}, 0}, {{5, 4, 8, 3}, 0}, {{3, 3, 0, 3}, 2},
    {{6, 2, 4, 3}, 5}, {{1, 1, 8, 0}, 7}, {{7, 5, 0, 0}, 1},
};

TEST(RawLayoutReadWrite, WritesBackEveryLayoutByteExactAndAnEditInItsByteOnly) {
    TempDir dir;
    for (const LayoutCase& c : kLayouts) {
        const RawLayout& layout = c.layout;
        SCOPED_TRACE(RawLayoutText(layout) + " trailing " + std::to_string(c.trailing));
        const std::vector<std::uint8_t> file = LayoutFile(layout, c.trailing);
        // Trailing bytes are what the layout leaves over. For 6 x 2 with header 4 and padding 3
        // the layout takes 4 + 2 * 9 = 22 bytes, so a 27-byte file has 5.
        ASSERT_EQ(TrailingBytes(layout, static_cast<std::int64_t>(file.size())), c.trailing);

        const RawPicture raw = ReadRawLayout(file, layout);
        ASSERT_EQ(raw.picture.width(), layout.width);
        ASSERT_EQ(raw.picture.height(), layout.height);
        EXPECT_TRUE(raw.picture.isIndexed());
        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x)
                EXPECT_EQ(raw.picture.indexRow(y)[x], file[PixelOffset(layout, x, y)]);
        EXPECT_EQ(raw.header.size(), static_cast<std::size_t>(layout.headerBytes));
        // Padding is kept for every row, the last one included: 3 rows of 3 bytes give 9.
        EXPECT_EQ(raw.padding.size(), static_cast<std::size_t>(layout.rowPadding * layout.height));
        EXPECT_EQ(raw.trailing.size(), static_cast<std::size_t>(c.trailing));
        EXPECT_FALSE(RawSizeChanged(raw, raw.picture));
        // With unchanged sides the layout to write is the one that was read, so nothing in the
        // file moves.
        EXPECT_EQ(WrittenLayout(raw, raw.picture), layout);

        EXPECT_EQ(WriteRawLayout(raw, raw.picture), file);

        // The file reader reads straight from the file to the same result.
        EXPECT_EQ(ReadRawLayoutFile(dir.write("pic.dat", file), layout), raw);

        // First, last and middle pixel. In the 1 x 1 layout all three are the same pixel, which
        // does no harm because each round edits its own bitmap.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{layout.width - 1, layout.height - 1},
                                   std::pair{layout.width / 2, layout.height / 2}}) {
            Bitmap edited = raw.picture;
            edited.indexRow(y)[x] = 0x00;
            const std::vector<std::uint8_t> written = WriteRawLayout(raw, edited);
            // Fatal, because the loop below indexes the written bytes up to the length of the
            // original file.
            ASSERT_EQ(written.size(), file.size());
            for (std::size_t i = 0; i < file.size(); ++i) {
                if (i == PixelOffset(layout, x, y))
                    EXPECT_EQ(written[i], 0x00);
                else
                    EXPECT_EQ(written[i], file[i]) << "byte " << i;
            }
        }
    }
}

// The source file has 4 + 3 * 6 + 3 = 25 bytes: header, three rows of 4 pixels and 2 padding
// bytes, then trailing bytes.
TEST(RawLayoutReadWrite, ANewSizeKeepsHeaderTrailingAndTheRowsOwnPadding) {
    const RawLayout layout{4, 3, 4, 2};
    const std::vector<std::uint8_t> file = LayoutFile(layout, 3);
    const RawPicture raw = ReadRawLayout(file, layout);
    const std::vector<std::uint8_t> header(file.begin(), file.begin() + 4);
    const std::vector<std::uint8_t> trailing(file.end() - 3, file.end());

    struct SizeCase {
        int width;
        int height;
    };
    // Grows both sides, shrinks both sides, then adds one row at the same width; even that last
    // case counts as a changed size.
    for (const SizeCase size : {SizeCase{6, 5}, SizeCase{2, 2}, SizeCase{4, 4}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Bitmap current(size.width, size.height);
        // The values 100 + y * 10 + x differ between pixels, since x stays below 10, and reach at
        // most 145, so they fit a byte and a misplaced pixel shows.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                current.indexRow(y)[x] = static_cast<std::uint8_t>(100 + y * 10 + x);
        EXPECT_TRUE(RawSizeChanged(raw, current));
        const RawLayout written = WrittenLayout(raw, current);
        EXPECT_EQ(written, (RawLayout{size.width, size.height, 4, 2}));

        const std::vector<std::uint8_t> out = WriteRawLayout(raw, current);
        // For 6 x 5 the layout takes 4 + 5 * 8 = 44 bytes, and the 3 trailing bytes make it 47.
        ASSERT_EQ(out.size(), static_cast<std::size_t>(LayoutBytes(written)) + 3);
        EXPECT_TRUE(std::equal(header.begin(), header.end(), out.begin()));
        EXPECT_TRUE(std::equal(trailing.begin(), trailing.end(), out.end() - 3));
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                EXPECT_EQ(out[PixelOffset(written, x, y)], current.indexRow(y)[x]);
            for (int p = 0; p < 2; ++p) {
                // The padding is looked up by row, not by byte position, since wider or narrower
                // rows move it. At 6 x 5, rows 0 to 2 carry the old padding and rows 3 and 4 get
                // zeros.
                const std::uint8_t pad = out[PixelOffset(written, size.width, y) + p];
                // Rows the file had keep their padding; new rows get zeros.
                EXPECT_EQ(pad,
                          y < layout.height ? file[PixelOffset(layout, layout.width, y) + p] : 0)
                    << "row " << y;
            }
        }
    }
}

TEST(RawLayoutReadWrite, RefusesLayoutsOutsideTheBoundOrTheFile) {
    const std::vector<std::uint8_t> file(100, 7);
    struct Refused {
        RawLayout layout;
        const char* why;
    };
    // The negative header and padding would pass a bare size check: 100 - 1 = 99 and 5 * 9 = 45
    // both fit in 100 bytes, so signs need their own test. 8192 * 8193 exceeds the pixel bound
    // with both sides allowed. The last two rows need care with overflow: adding a pixel to a
    // header of INT64_MAX leaves the 64-bit range, and a row of 16384 + 2147483647 bytes leaves
    // the 32-bit one.
    const Refused cases[] = {
        {{0, 10, 0, 0}, "no pixels"},
        {{10, 0, 0, 0}, "no pixels"},
        {{-4, 5, 0, 0}, "no pixels"},
        {{16385, 1, 0, 0}, "outside the bound"},
        {{1, 16385, 0, 0}, "outside the bound"},
        {{8192, 8193, 0, 0}, "outside the bound"},
        {{10, 10, -1, 0}, "header"},
        {{10, 5, 0, -1}, "padding"},
        {{10, 10, 1, 0}, "needs 101 bytes and the file has 100"},
        {{9, 10, 0, 2}, "needs 110 bytes"},  // the last row's padding counts
        {{1, 1, INT64_MAX, 0}, "needs more than 100 bytes"},
        {{16384, 4096, 0, 2147483647}, "and the file has 100"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.why);
        // The size passed here must match the file above, because the reader's message is expected
        // to contain this same text.
        const std::string problem = RawLayoutProblem(c.layout, 100);
        EXPECT_THAT(problem, HasSubstr(c.why));
        const std::string message = ReadFailure(file, c.layout, "game.dat");
        EXPECT_THAT(message, HasSubstr("\"game.dat\""));
        EXPECT_THAT(message, HasSubstr(problem));
        // Without a file name there must still be a message.
        EXPECT_FALSE(ReadFailure(file, c.layout, std::string()).empty());
    }
}

// The accepting side of the size limit: a header of 99 bytes plus one pixel uses exactly 100
// bytes, while one byte more is refused in the test before.
TEST(RawLayoutReadWrite, LayoutsThatJustFitAreRead) {
    const std::vector<std::uint8_t> file(100, 7);
    // 10 rows of 9 pixels and 1 padding byte: the whole file; 9 rows of 10 + 1: one byte left.
    for (const RawLayout layout : {RawLayout{9, 10, 0, 1}, RawLayout{10, 9, 0, 1},
                                   RawLayout{1, 1, 99, 0}, RawLayout{100, 1, 0, 0}}) {
        SCOPED_TRACE(RawLayoutText(layout));
        EXPECT_EQ(RawLayoutProblem(layout, 100), "");
        const RawPicture raw = ReadRawLayout(file, layout);
        EXPECT_EQ(raw.trailing.size(), static_cast<std::size_t>(TrailingBytes(layout, 100)));
        // A byte the layout does not cover is kept as trailing and written back, so even a layout
        // smaller than the file loses nothing.
        EXPECT_EQ(WriteRawLayout(raw, raw.picture), file);
    }
}

TEST(RawLayoutReadWrite, FileReaderNamesTheFileAndRefusesHugeFilesUnread) {
    TempDir dir;
    const std::string path = dir.write("short.dat", std::vector<std::uint8_t>(50, 1));
    try {
        // 10 x 10 needs 100 bytes and the file has 50. The message must carry both the file's name
        // and the size needed.
        ReadRawLayoutFile(path, {10, 10, 0, 0});
        FAIL() << "a layout longer than the file was read";
    } catch (const EditorError& e) {
        EXPECT_THAT(e.message(), HasSubstr("short.dat"));
        EXPECT_THAT(e.message(), HasSubstr("needs 100 bytes"));
    }
    EXPECT_THROW(ReadRawLayoutFile(dir.path("missing.dat"), {1, 1, 0, 0}), EditorError);

    // A sparse file past the cap: refused from its size alone.
    const std::string huge = dir.path("huge.dat");
    // Creates the file and closes it first, because resize_file works on a file that already
    // exists.
    std::ofstream(huge, std::ios::binary).close();
    std::filesystem::resize_file(huge, kMaxRawLayoutFileBytes + 1);
    try {
        // An 8 x 8 layout fits easily, so the file's length is the one thing left to refuse.
        ReadRawLayoutFile(huge, {8, 8, 0, 0});
        FAIL() << "a file past the cap was read";
    } catch (const EditorError& e) {
        EXPECT_THAT(e.message(), HasSubstr("huge.dat"));
        EXPECT_THAT(e.message(), HasSubstr("too large"));
    }
}

TEST(RawLayoutReadWrite, TrueColorPictureIsAProgrammingError) {
    const RawPicture raw = ReadRawLayout(LayoutFile({2, 2, 0, 0}, 0), {2, 2, 0, 0});
    // The sides match, so the pixel format alone causes the throw. The type is
    // std::invalid_argument and not EditorError: callers must convert to indices before writing.
    EXPECT_THROW(WriteRawLayout(raw, Bitmap(2, 2, PixelFormat::TrueColor)), std::invalid_argument);
}

// Gives a braced list of bytes the vector type, so that header bytes can be written in place in
// tables and calls.
std::vector<std::uint8_t> Start(std::initializer_list<std::uint8_t> bytes) {
    return bytes;
}

TEST(RawLayoutGuesses, SizeStoredInTheHeaderComesFirst) {
    struct Case {
        std::int64_t size;
        std::vector<std::uint8_t> start;
        RawLayout first;
    };
    // Stored numbers are read low byte first: 0x20, 0x03 is 0x0320 = 800 and 0x58, 0x02 is 0x0258
    // = 600. A stored size counts when its pixels plus the header give the file size, as in 800 *
    // 600 + 4 = 480004. The last row reads as 513 x 1027, far more than 64000 pixels, so it is
    // passed over.
    const Case cases[] = {
        // 800 x 600 as 16-bit numbers, a 4-byte header.
        {480004, Start({0x20, 0x03, 0x58, 0x02, 0x11, 0x22}), {800, 600, 4, 0}},
        // The same numbers, then 4 more header bytes.
        {480008, Start({0x20, 0x03, 0x58, 0x02, 0xFF, 0xFF, 0xFF, 0xFF}), {800, 600, 8, 0}},
        // 32-bit numbers: 16-bit reading gives 800 x 0, which is no picture.
        {480008, Start({0x20, 0x03, 0, 0, 0x58, 0x02, 0, 0}), {800, 600, 8, 0}},
        // 100 x 75 stored: not a multiple of 8 wide, found by the header alone.
        {7504, Start({100, 0, 75, 0}), {100, 75, 4, 0}},
        // A table size whose first bytes happen to match nothing: the table's size.
        {64000, Start({1, 2, 3, 4, 5, 6, 7, 8}), {320, 200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<RawLayout> guesses = GuessRawLayouts(c.size, c.start);
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(guesses.empty());
        EXPECT_EQ(guesses.front(), c.first) << RawLayoutText(guesses.front());
    }
    // Without the stored size the 4:3 factorisation after a 4-byte header still leads.
    EXPECT_EQ(GuessRawLayouts(480004, {}).front(), (RawLayout{800, 600, 4, 0}));
}

TEST(RawLayoutGuesses, TableSizesAreGuessedWithoutHeader) {
    // Zero bytes store the size 0 x 0, which is no picture, so the file's length has to decide.
    const std::vector<std::uint8_t> zeros(16, 0);
    struct Size {
        std::int64_t bytes;
        int width;
        int height;
    };
    for (const Size s : {Size{19200, 160, 120}, Size{64000, 320, 200}, Size{65536, 256, 256},
                         Size{131884, 512, 256}, Size{307200, 640, 480}}) {
        SCOPED_TRACE(s.bytes);
        const std::vector<RawLayout> guesses = GuessRawLayouts(s.bytes, zeros);
        ASSERT_FALSE(guesses.empty());
        EXPECT_EQ(guesses.front(), (RawLayout{s.width, s.height, 0, 0}));
    }
    // 131884 - 512 * 256 = 812: the guess without a header leaves these bytes as trailing ones.
    EXPECT_EQ(TrailingBytes({512, 256, 0, 0}, 131884), 812);
}

TEST(RawLayoutGuesses, FactorisationsByHeaderThenAspectThenWidth) {
    // 4096 = 64 x 64: every width that is a multiple of 8 with header 0, then the two of header 8
    // (4088 = 8 x 511 = 56 x 73) that fit within twelve guesses; 4092 has none.
    const std::vector<RawLayout> expected = {
        {64, 64, 0, 0},  {32, 128, 0, 0}, {128, 32, 0, 0}, {16, 256, 0, 0},
        {256, 16, 0, 0}, {8, 512, 0, 0},  {512, 8, 0, 0},  {1024, 4, 0, 0},
        {2048, 2, 0, 0}, {4096, 1, 0, 0}, {56, 73, 8, 0},  {8, 511, 8, 0},
    };
    EXPECT_EQ(GuessRawLayouts(4096, {}), expected);
}

TEST(RawLayoutGuesses, AtMostTwelveDistinctLayoutsThatFitTheFile) {
    // The sizes run from ones too small for a width of 8 to ones beyond the pixel bound. The last,
    // 960960, has far more than twelve factorisations, so it exercises the cap. An empty answer
    // passes here.
    for (const std::int64_t size :
         {1LL, 7LL, 8LL, 100LL, 480004LL, 131884LL, 1LL << 20, 64LL << 20, (64LL << 20) + 1024,
          16384LL * 16384, 3LL * 5 * 7 * 11 * 13 * 64}) {
        SCOPED_TRACE(size);
        const std::vector<RawLayout> guesses =
            GuessRawLayouts(size, Start({0x10, 0x00, 0x10, 0x00, 0, 0, 0, 0}));
        EXPECT_LE(guesses.size(), kMaxRawLayoutGuesses);
        for (std::size_t i = 0; i < guesses.size(); ++i) {
            EXPECT_EQ(RawLayoutProblem(guesses[i], size), "") << RawLayoutText(guesses[i]);
            // Compares each guess with those before it, which covers every pair once.
            for (std::size_t j = 0; j < i; ++j) EXPECT_NE(guesses[i], guesses[j]);
        }
    }
    EXPECT_TRUE(GuessRawLayouts(0, {}).empty());
    EXPECT_TRUE(GuessRawLayouts(-5, {}).empty());
    // Past the pixel bound with any header: nothing to offer.
    EXPECT_TRUE(GuessRawLayouts((64LL << 20) + 2048, {}).empty());
}

TEST(RawLayoutGuesses, FileGuessesReadTheStartOfTheFile) {
    TempDir dir;
    // The rest of the file is zero, so the first four bytes are what identifies 800 x 600.
    std::vector<std::uint8_t> bytes(480004, 0);
    bytes[0] = 0x20;
    bytes[1] = 0x03;
    bytes[2] = 0x58;
    bytes[3] = 0x02;
    const std::string path = dir.write("game.pic", bytes);
    const std::vector<RawLayout> guesses = GuessRawLayoutsForFile(path);
    ASSERT_FALSE(guesses.empty());
    EXPECT_EQ(guesses.front(), (RawLayout{800, 600, 4, 0}));
    // A file too short for a stored size or a width of 8 is no error and gives an empty list,
    // while a missing file throws.
    EXPECT_TRUE(GuessRawLayoutsForFile(dir.write("tiny", {1, 2})).empty());
    EXPECT_THROW(GuessRawLayoutsForFile(dir.path("missing")), EditorError);
}

TEST(RawLayoutText, ParsesAndWritesTheTextForm) {
    struct Case {
        const char* text;
        RawLayout layout;
        const char* canonical;
    };
    // The header may be left out and counts as 0, but the written form states it; padding is
    // written when it is not 0. A capital X is read and comes out small, and leading zeros are
    // dropped, so 008x02+04 becomes 8x2+4.
    const Case cases[] = {
        {"800x600+4", {800, 600, 4, 0}, "800x600+4"},
        {"320x200+0,pad=3", {320, 200, 0, 3}, "320x200+0,pad=3"},
        {"800x600", {800, 600, 0, 0}, "800x600+0"},
        {"64X32,pad=2", {64, 32, 0, 2}, "64x32+0,pad=2"},
        {"1x1+0,pad=0", {1, 1, 0, 0}, "1x1+0"},
        {"16384x4096+1048576", {16384, 4096, 1048576, 0}, "16384x4096+1048576"},
        {"008x02+04", {8, 2, 4, 0}, "8x2+4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RawLayout parsed = ParseRawLayout(std::string(c.text));
        EXPECT_EQ(parsed, c.layout);
        EXPECT_EQ(RawLayoutText(parsed), std::string(c.canonical));
        // Parsing the written form must give the same layout back, or a layout kept as text would
        // change on its way.
        EXPECT_EQ(ParseRawLayout(RawLayoutText(parsed)), parsed);
    }
}

TEST(RawLayoutText, RefusesAnythingElseNamingTheText) {
    // Covers missing parts, signs, spaces, wrong order and text left over at the end. Some entries
    // are well formed but out of range: 8192x8193 passes the limit on each side and fails on the
    // pixel count. 4294967296 is 2^32, which would become 0 if cut to 32 bits and so pass as no
    // padding.
    for (const char* text : {"",
                             "800",
                             "800x",
                             "x600",
                             "800x600+",
                             "800x600+-4",
                             "-800x600",
                             "+800x600",
                             "800x600+4,pad=",
                             "800x600+4,pad=3,",
                             " 800x600",
                             "800x600 ",
                             "800*600",
                             "800 x 600",
                             "0x600",
                             "800x0",
                             "16385x1",
                             "8192x8193",
                             "800x600,pad=3+4",
                             "800x600+4pad=3",
                             "800x600+4,PAD=3",
                             "1e3x600",
                             "800x600+9999999999999999",
                             "800x600,pad=4294967296",
                             "８００x600"}) {
        SCOPED_TRACE(text);
        try {
            ParseRawLayout(std::string(text));
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "parsed";
        } catch (const EditorError& e) {
            // The text is expected between quotes, which keeps a leading or trailing space visible
            // in the message.
            EXPECT_THAT(e.message(), HasSubstr('"' + std::string(text) + '"'));
        }
    }
}

}  // namespace
