/*
 * Checks the BMP reader and writer in memory first and then through files on disk. Tests either
 * encode a picture and examine the bytes, or have MakeBmp lay out a file from chosen header
 * fields, which may contradict each other. DecodeBmp then yields a picture to compare pixel by
 * pixel, or an EditorError whose text MessageOf turns into a plain string, so that tables of bad
 * input can sit beside the message each must give. The later tests feed in mutated bytes and
 * reference pictures, and the last two depend on a corpus folder being present.
 */
#include "formats/bmp_codec.h"
#include "formats/picture_codecs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "document/codec_test_support.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

// A hand-made BMP: file header, a 40-byte (or larger, zero-padded) info header, a colour table of
// tableEntries 4-byte entries, then data as given.
struct BmpFields {
    // The defaults describe a 4 x 2, 8-bit, uncompressed picture, which needs 8 bytes of data that
    // the caller must supply. Tests name just the fields they change, and designated initializers
    // must follow the declaration order, so reordering these members breaks the callers.
    std::int32_t width = 4;
    std::int32_t height = 2;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t headerSize = 40;
    // How many entries are really written, independent of colorsUsed, which is merely what the
    // header claims. A short table needs both set.
    int tableEntries = 256;
    std::vector<std::uint8_t> data;
};

// Stores the low 16 bits, low byte first, and drops the rest. The vector must already hold at + 2
// bytes, since indexing is unchecked.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low half first, so 1078 (0x436) is stored as 36 04 00 00.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// Nothing here checks that the fields agree with each other or with the data, which is what lets
// the tests build files with false headers.
std::vector<std::uint8_t> MakeBmp(const BmpFields& s) {
    // With the defaults this is 14 + 40 + 4 * 256 = 1078. It must come to at least 50, because the
    // fixed-offset writes below reach byte 49 whatever the header size; a header size of 8 stays
    // in bounds thanks to its 256 table entries, though the table then overwrites the height and
    // the fields after it.
    const std::size_t bitsOffset = 14 + s.headerSize + 4 * static_cast<std::size_t>(s.tableEntries);
    std::vector<std::uint8_t> b(bitsOffset, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<std::uint32_t>(bitsOffset + s.data.size()));
    Put32(b, 10, static_cast<std::uint32_t>(bitsOffset));
    Put32(b, 14, s.headerSize);
    // The cast keeps the two's complement bits, so a height of -2 is stored as 0xFFFFFFFE and
    // marks a top-down picture.
    Put32(b, 18, static_cast<std::uint32_t>(s.width));
    Put32(b, 22, static_cast<std::uint32_t>(s.height));
    // The plane count, which the format fixes at 1.
    Put16(b, 26, 1);
    Put16(b, 28, s.bitCount);
    Put32(b, 30, s.compression);
    Put32(b, 46, s.colorsUsed);
    // Entry 5 becomes blue 5, green 250, red 2. The channels differ, so a reader that swaps them
    // fails the palette checks.
    for (int i = 0; i < s.tableEntries; ++i) {
        const std::size_t e = 14 + s.headerSize + 4 * static_cast<std::size_t>(i);
        b[e] = static_cast<std::uint8_t>(i);            // blue
        b[e + 1] = static_cast<std::uint8_t>(255 - i);  // green
        b[e + 2] = static_cast<std::uint8_t>(i / 2);    // red
        b[e + 3] = 0xAA;                                // unused: must not reach the palette
    }
    b.insert(b.end(), s.data.begin(), s.data.end());
    return b;
}

// An accepted file gives "(decoded)", which equals none of the expected messages, so a wrong
// acceptance shows up as an ordinary mismatch. Exceptions of other types are not caught and fail
// the calling test.
std::string MessageOf(const std::vector<std::uint8_t>& bytes) {
    try {
        DecodeBmp(bytes);
    } catch (const EditorError& e) {
        return e.message();
    }
    return "(decoded)";
}

// MessageOf results are compared with these in full, so a change of wording in the decoder has to
// be made here too.
const std::string kOnly8Bit = "Error! Only 8 bit";
const std::string kNotValid = "Bitmap image is not valid";
const std::string kEndsEarly = "The BMP file ends before its picture data.";

TEST(BmpCodec, IndexedPictureSurvivesRoundTripWithPaddedRows) {
    for (bool repeated : {false, true}) {
        SCOPED_TRACE(repeated ? "repeated colours" : "random colours");
        Bitmap picture = RandomIndexedPicture(37, 11, 7);
        if (repeated) picture.setPalette(RepeatedColorPalette());
        const std::vector<std::uint8_t> bytes = EncodeBmp(picture);

        // 37 pixels take 40 bytes a row; the first stored row is the bottom one.
        ASSERT_EQ(bytes.size(), 14u + 40 + 1024 + 40 * 11);
        EXPECT_EQ(bytes[28], 8);
        // Pixels start at 14 + 40 + 1024 = 1078, and row 10 is the bottom one of 11.
        EXPECT_EQ(0, std::memcmp(bytes.data() + 1078, picture.indexRow(10), 37));
        // The OR is zero only if all three padding bytes are zero.
        EXPECT_EQ(0, bytes[1078 + 37] | bytes[1078 + 38] | bytes[1078 + 39]);

        ExpectSamePicture(picture, DecodeBmp(bytes));
    }
}

// The writer accepts more than the reader does: the 24-bit file made here is well formed, yet
// DecodeBmp refuses it for its depth.
TEST(BmpCodec, TrueColorPictureIsWrittenIn24BitsAndReadBackRefused) {
    Bitmap picture(3, 2, PixelFormat::TrueColor);
    picture.colorRow(0)[0] = PackColor(1, 2, 3);
    picture.colorRow(1)[2] = PackColor(200, 100, 50);
    const std::vector<std::uint8_t> bytes = EncodeBmp(picture);
    ASSERT_EQ(bytes.size(), 14u + 40 + 2 * 12);  // no colour table, 9 bytes padded to 12
    EXPECT_EQ(bytes[28], 24);
    // Bottom row first, blue-green-red.
    EXPECT_EQ(bytes[54 + 6], 50);
    EXPECT_EQ(bytes[54 + 7], 100);
    EXPECT_EQ(bytes[54 + 8], 200);
    // The top row is stored second, 12 bytes after the first. Its first pixel is PackColor(1, 2,
    // 3), so blue 3 comes first and red 1 two bytes later.
    EXPECT_EQ(bytes[54 + 12], 3);
    EXPECT_EQ(bytes[54 + 14], 1);
    EXPECT_EQ(MessageOf(bytes), kOnly8Bit);
}

// Depth is judged ahead of compression: RLE4 at 4 bits gets the depth message, while the same
// compression value at 8 bits is called invalid.
TEST(BmpCodec, RefusesOtherDepthsAndMalformedHeaders) {
    struct Case {
        const char* name;
        BmpFields fields;
        std::string message;
    };
    // Eight bytes are exactly two rows of 4 pixels, so the 8-bit cases fail for their header and
    // not for missing data. At 24 bits the same size would need 24 bytes, so that case also
    // requires the depth check to come before the length check.
    const std::vector<std::uint8_t> row(8, 0);
    const Case cases[] = {
        {"24-bit", {.bitCount = 24, .tableEntries = 0, .data = row}, kOnly8Bit},
        {"4-bit", {.bitCount = 4, .tableEntries = 16, .data = row}, kOnly8Bit},
        {"1-bit", {.bitCount = 1, .tableEntries = 2, .data = row}, kOnly8Bit},
        {"32-bit", {.bitCount = 32, .tableEntries = 0, .data = row}, kOnly8Bit},
        {"RLE4 at 4 bits",
         {.bitCount = 4, .compression = 2, .tableEntries = 16, .data = row},
         kOnly8Bit},
        {"8-bit with bit fields", {.compression = 3, .data = row}, kNotValid},
        {"8-bit claiming RLE4", {.compression = 2, .data = row}, kNotValid},
        {"top-down RLE8", {.height = -2, .compression = 1, .data = row}, kNotValid},
        {"zero width", {.width = 0, .data = row}, kNotValid},
        {"negative width", {.width = -4, .data = row}, kNotValid},
        {"zero height", {.height = 0, .data = row}, kNotValid},
        {"header size 8", {.headerSize = 8, .data = {}}, kNotValid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf(MakeBmp(c.fields)), c.message);
    }
    // Everything but the first signature byte is right, so the refusal can have no other cause.
    std::vector<std::uint8_t> notBmp = MakeBmp({.data = row});
    notBmp[0] = 'P';
    EXPECT_EQ(MessageOf(notBmp), kNotValid);
}

TEST(BmpCodec, RefusesHugePicturesBeforeAllocating) {
    // Each pair breaks the limit on a side, the last by a single pixel. The lowest int is written
    // as -2147483647 - 1 because its magnitude does not fit an int, which also means a decoder
    // cannot simply negate that height.
    for (auto [width, height] : {std::pair{65535, 65535}, std::pair{1, -2147483647 - 1},
                                 std::pair{2147483647, 1}, std::pair{16385, 1}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        // No pixel data is supplied, yet the expected message is about size, so the limit has to
        // be tested before the data length.
        const std::string message =
            MessageOf(MakeBmp({.width = width, .height = height, .data = {}}));
        EXPECT_THAT(message, HasSubstr("at most 16384 pixels"));
    }
}

TEST(BmpCodec, TruncatedFilesAreRefusedWithAMessage) {
    const std::vector<std::uint8_t> whole = EncodeBmp(RandomIndexedPicture(37, 11, 3));
    struct Cut {
        std::size_t keep;
        std::string message;
    };
    // The first three cuts leave the header size incomplete and count as no bitmap at all; from
    // there on the file is recognised and reported as ending early. The whole file is 1078 + 40 *
    // 11 = 1518 bytes, so each cut lies within it.
    const Cut cuts[] = {
        {0, kNotValid},
        {2, kNotValid},
        {17, kNotValid},              // inside the header size
        {14 + 30, kEndsEarly},        // inside the info header
        {14 + 40 + 500, kEndsEarly},  // inside the colour table
        {1078, kEndsEarly},           // at the first pixel
        {1078 + 40 * 5 + 3, kEndsEarly},
        {whole.size() - 4, kEndsEarly},  // one pixel of the last row missing
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(testing::Message() << "keeping " << cut.keep << " bytes");
        const std::vector<std::uint8_t> bytes(whole.begin(), whole.begin() + cut.keep);
        EXPECT_EQ(MessageOf(bytes), cut.message);
    }
    // Only the last row's padding missing: every pixel is there.
    const std::vector<std::uint8_t> noPad(whole.begin(), whole.end() - 3);
    // 1515 bytes are 1078 + 40 * 10 + 37, which ends exactly at the last pixel.
    EXPECT_NO_THROW(DecodeBmp(noPad));
}

// The pixel data is checked against the size the header claims before the picture is allocated; a
// few bytes of RLE8 may still stand for a whole large picture.
TEST(BmpCodec, ShortDataClaimingALargePictureIsRefusedWhileShortValidRle8Loads) {
    // Neither side exceeds the 16384 limit, so the size check lets this through and the refusal
    // must come from comparing the data with 67108864 claimed pixels.
    constexpr std::int32_t kWidth = 16384;
    constexpr std::int32_t kHeight = 4096;
    struct Case {
        const char* name;
        std::uint32_t compression;
        std::vector<std::uint8_t> data;
    };
    // The 4096 zero bytes form 2048 line ends, half of the rows. The two moves go up 2 * 255 = 510
    // rows out of 4096.
    const Case refused[] = {
        {"uncompressed, one row", 0, std::vector<std::uint8_t>(kWidth, 7)},
        {"RLE8 line ends for half the rows", 1, std::vector<std::uint8_t>(kHeight, 0)},
        {"RLE8 moves that stop short of the last row", 1, {0, 2, 0, 255, 0, 2, 0, 255}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf(MakeBmp({.width = kWidth,
                                     .height = kHeight,
                                     .compression = c.compression,
                                     .data = c.data})),
                  kEndsEarly);
    }

    // An end of picture at once, or moves past the last row, leave the pixels not given at index 0.
    for (const std::vector<std::uint8_t>& rle :
         {std::vector<std::uint8_t>{0, 1},
          std::vector<std::uint8_t>{5, 9, 0, 2, 0, 255, 0, 2, 0, 255, 0, 2, 0, 255}}) {
        // Three moves of 255 rows add up to 765, past the 700 rows of this picture, so the second
        // stream counts as complete without an end code.
        const Bitmap picture =
            DecodeBmp(MakeBmp({.width = 300, .height = 700, .compression = 1, .data = rle}));
        ASSERT_EQ(picture.width(), 300);
        ASSERT_EQ(picture.height(), 700);
        EXPECT_EQ(picture.indexRow(0)[0], 0);
        // Row 699 is the bottom row and the first one filled. The longer stream opens with a run
        // of five 9s covering columns 0 to 4, so column 5 must still be 0.
        EXPECT_EQ(picture.indexRow(699)[0], rle.size() > 2 ? 9 : 0);
        EXPECT_EQ(picture.indexRow(699)[5], 0);
    }
}

TEST(BmpCodec, ReadsTopDownShortTablesAndLargerHeaders) {
    // Rows of 4 pixels, already a multiple of 4 bytes.
    const std::vector<std::uint8_t> rows = {1, 2, 3, 4, 5, 6, 7, 8};

    // The second stored row, 5 6 7 8, becomes row 0 because a positive height means bottom row
    // first.
    const Bitmap bottomUp = DecodeBmp(MakeBmp({.data = rows}));
    EXPECT_EQ(bottomUp.indexRow(0)[0], 5);
    EXPECT_EQ(bottomUp.indexRow(1)[3], 4);
    EXPECT_EQ(bottomUp.palette()[5], PackColor(2, 250, 5));
    ExpectCleanPalette(bottomUp);

    const Bitmap topDown = DecodeBmp(MakeBmp({.height = -2, .data = rows}));
    EXPECT_EQ(topDown.height(), 2);
    EXPECT_EQ(topDown.indexRow(0)[0], 1);
    EXPECT_EQ(topDown.indexRow(1)[3], 8);

    // Two colours given: the other 254 entries are black, indices stay as stored.
    const Bitmap shortTable =
        DecodeBmp(MakeBmp({.colorsUsed = 2, .tableEntries = 2, .data = rows}));
    EXPECT_EQ(shortTable.palette()[1], PackColor(0, 254, 1));
    EXPECT_EQ(shortTable.palette()[2], kBlack);
    EXPECT_EQ(shortTable.indexRow(0)[3], 8);

    // The colour table begins at 14 + headerSize. A reader that assumed byte 54 would take the
    // zero padding of these headers for colours and shift the whole palette.
    for (std::uint32_t headerSize : {52u, 56u, 64u, 108u, 124u}) {
        SCOPED_TRACE(headerSize);
        const Bitmap larger = DecodeBmp(MakeBmp({.headerSize = headerSize, .data = rows}));
        EXPECT_EQ(larger.indexRow(0)[1], 6);
        EXPECT_EQ(larger.palette()[255], PackColor(127, 0, 255));
    }
}

TEST(BmpCodec, ReadsOs2CoreHeaderWithThreeByteColours) {
    // 12-byte header (16-bit sizes), two 3-byte colours, then one 3 x 1 row padded to 4.
    std::vector<std::uint8_t> b(14 + 12 + 6, 0);
    b[0] = 'B';
    b[1] = 'M';
    // The file size field at byte 2 stays 0 here, so a reader must not refuse a file for that.
    Put32(b, 10, 14 + 12 + 6);
    Put32(b, 14, 12);
    // Width and height take 2 bytes each in this header, which moves the plane count to 22 and the
    // depth to 24. No field gives the number of colours: two entries of 3 bytes fit between the
    // header's end at 26 and the pixels at 32, and the next palette entry must be black.
    Put16(b, 18, 3);
    Put16(b, 20, 1);
    Put16(b, 22, 1);
    Put16(b, 24, 8);
    b[26] = 10, b[27] = 20, b[28] = 30;  // entry 0: blue, green, red
    b[29] = 40, b[30] = 50, b[31] = 60;
    b.insert(b.end(), {1, 0, 1, 0});
    const Bitmap picture = DecodeBmp(b);
    ASSERT_EQ(picture.width(), 3);
    EXPECT_EQ(picture.palette()[0], PackColor(30, 20, 10));
    EXPECT_EQ(picture.palette()[1], PackColor(60, 50, 40));
    EXPECT_EQ(picture.palette()[2], kBlack);
    EXPECT_EQ(picture.indexRow(0)[2], 1);
}

// A clipped literal must still consume all its bytes and the pad byte, or the codes after it would
// be read out of step. In row 2 the run fills columns 0 to 2, the literal 1 and 2 fill columns 3
// and 4, and the 9 falls outside.
TEST(BmpCodec, ReadsRle8RunsLiteralsMovesAndClipsOverlongRuns) {
    // 5 x 3, bottom row first.
    const std::vector<std::uint8_t> rle = {
        3,   7, 0, 3, 1, 2, 9, 0,  // row 2: 7 7 7, literal 1 2 (9 clipped), pad byte
        0,   0,                    // end of line
        0,   2, 2, 0,              // move 2 right
        200, 4,                    // run far past the row's end: clipped to 3 pixels
        0,   0,                    // end of line
        0,   1,                    // end of picture: row 0 stays index 0
    };
    const Bitmap picture =
        DecodeBmp(MakeBmp({.width = 5, .height = 3, .compression = 1, .data = rle}));
    // Listed top row first, the reverse of the stream. Row 1 starts at column 2 because of the
    // move.
    const std::uint8_t expected[3][5] = {{0, 0, 0, 0, 0}, {0, 0, 4, 4, 4}, {7, 7, 7, 1, 2}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(picture.indexRow(y)[x], expected[y][x]) << x << "," << y;

    // Moves and line ends beyond the last row end the picture; nothing is written past it.
    const std::vector<std::uint8_t> beyond = {0, 2, 0, 250, 5, 9, 0, 0, 0, 0, 0, 0, 5, 9};
    // The move of 250 rows leaves the 3-row picture at once, so the runs and line ends behind it
    // have no row to land on.
    EXPECT_NO_THROW(
        DecodeBmp(MakeBmp({.width = 5, .height = 3, .compression = 1, .data = beyond})));

    // Data that stops inside a code, or before the picture is complete, is refused.
    for (const std::vector<std::uint8_t>& cut :
         {std::vector<std::uint8_t>{3}, std::vector<std::uint8_t>{0, 5, 1, 2},
          std::vector<std::uint8_t>{0, 2, 1}, std::vector<std::uint8_t>{3, 7, 0, 0}}) {
        // In order: a run without its value, a literal of 5 with 2 bytes, a move lacking its
        // second byte, and whole codes that stop after the first row with no end of picture.
        EXPECT_EQ(MessageOf(MakeBmp({.width = 5, .height = 3, .compression = 1, .data = cut})),
                  kEndsEarly);
    }
}

TEST(BmpCodec, FilesAreWrittenAndReadWithTheirNameInMessages) {
    TempDir dir;
    const Bitmap picture = RandomIndexedPicture(37, 11, 5);
    const std::string path = dir.path("picture.bmp");
    WritePictureFile(path, PictureFormat::Bmp, picture);
    ExpectSamePicture(picture, ReadPictureFile(path, PictureFormat::Bmp));

    std::vector<std::uint8_t> cut = ReadBytes(path);
    // 1100 bytes keep the headers, the colour table and 22 of the first stored row's 37 pixels.
    cut.resize(1100);
    const std::string cutPath = dir.write("cut.bmp", cut);
    try {
        ReadPictureFile(cutPath, PictureFormat::Bmp);
        // Without this a read that succeeds would skip the catch block and pass unnoticed.
        FAIL() << "a cut file was read";
    } catch (const EditorError& e) {
        EXPECT_THAT(e.message(), HasSubstr("cut.bmp"));
        EXPECT_THAT(e.message(), HasSubstr(kEndsEarly));
    }

    // The depth refusal is shown as it is, without the file name (ErrorKind::Refused).
    Bitmap trueColor(2, 2, PixelFormat::TrueColor);
    const std::string deepPath = dir.path("deep.bmp");
    WritePictureFile(deepPath, PictureFormat::Bmp, trueColor);
    try {
        ReadPictureFile(deepPath, PictureFormat::Bmp);
        FAIL() << "a 24-bit file was read";
    } catch (const EditorError& e) {
        EXPECT_EQ(e.message(), kOnly8Bit);
        EXPECT_EQ(e.kind(), ErrorKind::Refused);
    }
}

TEST(BmpCodec, MutatedFilesNeverCrash) {
    const std::vector<std::uint8_t> plain = EncodeBmp(RandomIndexedPicture(37, 11, 8));
    // 14 + 40 is the length of the two headers; the RLE8 call below passes the full file size
    // instead.
    ExpectMutantsHandled(plain, DecodeBmp, 14 + 40, 3000, 1);
    const std::vector<std::uint8_t> rle = ReadBytes(TestDataPath("bmp/pal8rle.bmp"));
    ASSERT_FALSE(rle.empty());
    // Mutations inside the compressed data too: every byte of it may be a code.
    ExpectMutantsHandled(rle, DecodeBmp, rle.size(), 3000, 2);
}

// Suite pictures kept in the repository: always checked, corpus or not.
TEST(BmpCodec, SuitePicturesInTheRepositoryMatchTheirReference) {
    // All three are held against one reference, so compression, row order and header kind must not
    // change the picture.
    for (const char* name : {"pal8rle.bmp", "pal8topdown.bmp", "pal8os2.bmp"}) {
        SCOPED_TRACE(name);
        const Bitmap picture =
            ReadPictureFile(TestDataPath(std::string("bmp/") + name), PictureFormat::Bmp);
        ExpectCleanPalette(picture);
        ExpectColorsOf(TestDataPath("bmp/pal8.png"), picture);
    }
}

TEST(BmpCodec, SuiteEightBitPicturesDecodePixelExact) {
    const std::string suite = CorpusPath("bmp/bmpsuite-2.8/");
    QUARN_SKIP_WITHOUT_CORPUS(std::filesystem::is_directory(suite), suite);
    // The first path is relative to the suite folder, the second to its html folder. Several files
    // share a reference because they store the same picture in different ways.
    const std::pair<const char*, const char*> pictures[] = {
        {"g/pal8.bmp", "pal8.png"},
        {"g/pal8-0.bmp", "pal8.png"},
        {"g/pal8gs.bmp", "pal8gs.png"},
        {"g/pal8rle.bmp", "pal8.png"},
        {"g/pal8topdown.bmp", "pal8.png"},
        {"g/pal8nonsquare.bmp", "pal8nonsquare-e.png"},  // left squashed, as an editor should
        {"g/pal8os2.bmp", "pal8.png"},
        {"g/pal8v4.bmp", "pal8.png"},
        {"g/pal8v5.bmp", "pal8.png"},
        {"g/pal8w124.bmp", "pal8w124.png"},
        {"g/pal8w125.bmp", "pal8w125.png"},
        {"g/pal8w126.bmp", "pal8w126.png"},
        {"q/pal8offs.bmp", "pal8.png"},
        {"q/pal8oversizepal.bmp", "pal8.png"},
        {"q/pal8os2sp.bmp", "pal8.png"},
        {"q/pal8os2v2.bmp", "pal8.png"},
        {"q/pal8os2v2-16.bmp", "pal8.png"},
        {"q/pal8rlecut.bmp", "pal8rlecut-0.png"},  // skipped pixels take index 0
        {"q/pal8rletrns.bmp", "pal8rletrns-0.png"},
    };
    for (const auto& [file, reference] : pictures) {
        SCOPED_TRACE(file);
        const Bitmap picture = ReadPictureFile(suite + file, PictureFormat::Bmp);
        ExpectCleanPalette(picture);
        ExpectColorsOf(suite + "html/" + reference, picture);
    }
}

TEST(BmpCodec, EveryCorpusFileDecodesOrIsRefusedCleanly) {
    const std::string corpus = CorpusPath("bmp");
    QUARN_SKIP_WITHOUT_CORPUS(std::filesystem::is_directory(corpus), corpus);
    const auto [decoded, refused] = SweepFolder(corpus, PictureFormat::Bmp);
    RecordProperty("decoded", decoded);
    RecordProperty("refused", refused);
    // The lower bounds keep a sweep that found no files, or refused every one, from passing.
    EXPECT_GE(decoded, 12);  // the suite's 8-bit pictures at least
    EXPECT_GT(refused, 0);
}

}  // namespace
