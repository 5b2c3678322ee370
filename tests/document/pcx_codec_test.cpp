/*
 * Checks the PCX encoder and decoder against each other and against bytes laid out by hand. The
 * early tests work in memory: a picture is encoded and its bytes inspected or decoded again, or a
 * header from MakePcx is given chosen data and passed to the decoder. Later tests go through
 * ReadPictureFile and WritePictureFile, where messages can also carry the file's name. Refusals
 * are told apart by their text, so a changed message breaks these tests even when the decoder
 * still throws.
 */
#include "formats/pcx_codec.h"
#include "formats/picture_codecs.h"
#include "formats/to_indexed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "document/codec_test_support.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

// A refusal of the kind of file; it reaches the user unchanged, without a file name. The message
// below is for a supported file whose data is short, and gains the file's name when read from
// disk.
const std::string kNotValid = "Bitmap image is not valid";
const std::string kEndsEarly = "The PCX file ends before its picture data.";

// Turns the outcome of a decode into text. A decode that succeeds gives "(decoded)", which equals
// neither message above, so an unexpected success shows up as an ordinary mismatch.
std::string MessageOf(const std::vector<std::uint8_t>& bytes) {
    try {
        DecodePcx(bytes);
    } catch (const EditorError& e) {
        return e.message();
    }
    return "(decoded)";
}

// Stores the low 16 bits of v, low byte first. The vector must already reach at + 1, since nothing
// is appended.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A 128-byte header; the data and any trailer follow as given.
std::vector<std::uint8_t> MakePcx(int bitsPerPixel, int planes, int width, int height,
                                  int bytesPerLine, const std::vector<std::uint8_t>& rest) {
    std::vector<std::uint8_t> b(128, 0);
    b[0] = 10;
    b[1] = 5;
    b[2] = 1;
    b[3] = static_cast<std::uint8_t>(bitsPerPixel);
    Put16(b, 4, 3);  // a window that does not start at 0
    Put16(b, 6, 5);
    // The window's maxima are inclusive: a width of 10 gives x from 3 to 12. A decoder that took
    // the maximum itself for the width would fail on this offset window.
    Put16(b, 8, static_cast<std::uint32_t>(3 + width - 1));
    Put16(b, 10, static_cast<std::uint32_t>(5 + height - 1));
    b[65] = static_cast<std::uint8_t>(planes);
    Put16(b, 66, static_cast<std::uint32_t>(bytesPerLine));
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// The 769 bytes that end an 8-bit file: the marker 12, then 256 red, green, blue triples. Entry 9
// is (9, 246, 7).
std::vector<std::uint8_t> PaletteTrailer() {
    std::vector<std::uint8_t> t{12};
    for (int i = 0; i < 256; ++i) t.insert(t.end(), {std::uint8_t(i), std::uint8_t(255 - i), 7});
    return t;
}

TEST(PcxCodec, IndexedPictureSurvivesRoundTripWithEvenLines) {
    // With repeated colours several indices show the same colour, so the second pass holds only if
    // the indices themselves are stored and not looked up again from colours.
    for (bool repeated : {false, true}) {
        SCOPED_TRACE(repeated ? "repeated colours" : "random colours");
        Bitmap picture = RandomIndexedPicture(37, 11, 9);
        if (repeated) picture.setPalette(RepeatedColorPalette());
        const std::vector<std::uint8_t> bytes = EncodePcx(picture);

        // Header and palette trailer alone make 897 bytes; anything above that is picture data.
        ASSERT_GT(bytes.size(), 128u + 769);
        EXPECT_EQ(bytes[0], 10);
        EXPECT_EQ(bytes[1], 5);
        EXPECT_EQ(bytes[3], 8);
        EXPECT_EQ(bytes[65], 1);
        EXPECT_EQ(bytes[66] | (bytes[67] << 8), 38);  // 37 pixels, lines kept even
        // The encoder's window starts at 0, so the inclusive maxima are 37 - 1 and 11 - 1.
        EXPECT_EQ(bytes[8] | (bytes[9] << 8), 36);
        EXPECT_EQ(bytes[10] | (bytes[11] << 8), 10);
        EXPECT_EQ(bytes[bytes.size() - 769], 12);

        ExpectSamePicture(picture, DecodePcx(bytes));
    }
}

TEST(PcxCodec, RunsStayWithinSixtyThreeAndHighBytesAreAlwaysRuns) {
    // One line of 100 equal bytes, then bytes that look like counts.
    Bitmap picture(104, 1, PixelFormat::Indexed8);
    std::memset(picture.indexRow(0), 0x41, 100);
    picture.indexRow(0)[100] = 0xC0;
    picture.indexRow(0)[101] = 0xFF;
    picture.indexRow(0)[102] = 0x3F;
    picture.indexRow(0)[103] = 0x3F;
    const std::vector<std::uint8_t> bytes = EncodePcx(picture);
    const std::vector<std::uint8_t> data(bytes.begin() + 128, bytes.end() - 769);
    // A count byte is 0xC0 plus the length, at most 63. The 100 equal bytes split into 63 (0xFF)
    // and 37 (0xE5). 0xC0 and 0xFF would read as counts if written bare, so each gets a run of
    // one, 0xC1. The two 0x3F bytes form a run of two, 0xC2. The width of 104 is even, so no
    // padding byte appears.
    const std::vector<std::uint8_t> expected = {0xFF, 0x41, 0xE5, 0x41, 0xC1,
                                                0xC0, 0xC1, 0xFF, 0xC2, 0x3F};
    EXPECT_EQ(data, expected);
    ExpectSamePicture(picture, DecodePcx(bytes));
}

TEST(PcxCodec, TrueColorPictureIsBroughtToEightBits) {
    // Few colours: exactly those colours come back.
    Bitmap few(9, 4, PixelFormat::TrueColor);
    // 9 x 4 distinct colours make 36, which fit in the 256 entries without any reduction.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) few.colorRow(y)[x] = PackColor(x * 20, y * 60, 5);
    const Bitmap fewBack = DecodePcx(EncodePcx(few));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(fewBack.colorAt(x, y), few.colorAt(x, y));

    // More than 256 colours: the editor's one colour reduction (error diffusion onto Qt's colour
    // cube), so the file shows what ToIndexed gives, and on average each pixel stays close.
    Bitmap many(64, 64, PixelFormat::TrueColor);
    // Every pixel differs in red or green, giving 4096 colours, far more than a palette holds.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) many.colorRow(y)[x] = PackColor(x * 4, y * 4, (x + y) * 2);
    const Bitmap manyBack = DecodePcx(EncodePcx(many));
    const Bitmap reduced = ToIndexed(many);
    ASSERT_EQ(manyBack.width(), 64);
    long long distance = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(manyBack.colorAt(x, y), reduced.colorAt(x, y)) << x << ", " << y;
            distance += ColorDistance(manyBack.colorAt(x, y), many.colorAt(x, y));
        }
    EXPECT_LE(distance / (64 * 64), 3 * 20);  // under half of the cube's 51-level step a channel

    EXPECT_THROW(EncodePcx(Bitmap()), EditorError);
}

TEST(PcxCodec, ReadsSixteenColourPlanes) {
    // 10 x 2, two bytes a plane line. Pixel x of row 0 has index x; row 1 all index 15.
    std::vector<std::uint8_t> data;
    for (int plane = 0; plane < 4; ++plane) {
        std::uint8_t first = 0, second = 0;
        for (int x = 0; x < 10; ++x) {
            // Plane p holds bit p of each index, with the leftmost pixel in the top bit. Pixel 5
            // (binary 101) sets 0x04 in the first byte of planes 0 and 2; pixel 9 (binary 1001)
            // sets 0x40 in the second byte of planes 0 and 3.
            if ((x >> plane) & 1) (x < 8 ? first : second) |= 0x80 >> (x % 8);
        }
        // Each byte written as a run of one, so that none is taken for a count.
        data.insert(data.end(), {0xC1, first, 0xC1, second});
    }
    // This run crosses plane boundaries, so the decoder has to carry a count over from one plane
    // line to the next.
    data.insert(data.end(), {0xC8, 0xFF});  // row 1: 4 planes x 2 bytes of 0xFF in one run
    std::vector<std::uint8_t> file = MakePcx(1, 4, 10, 2, 2, data);
    // The 16 colours sit in the header as triples in bytes 16 to 63. Entries from 16 up have no
    // source in the file and must come out black.
    for (int i = 0; i < 16; ++i) {
        file[16 + i * 3] = static_cast<std::uint8_t>(i * 16);
        file[17 + i * 3] = 1;
        file[18 + i * 3] = static_cast<std::uint8_t>(255 - i);
    }
    const Bitmap picture = DecodePcx(file);
    ASSERT_EQ(picture.width(), 10);
    ASSERT_EQ(picture.height(), 2);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(picture.indexRow(0)[x], x);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(picture.indexRow(1)[x], 15);
    EXPECT_EQ(picture.palette()[3], PackColor(48, 1, 252));
    EXPECT_EQ(picture.palette()[16], kBlack);
    EXPECT_EQ(picture.palette()[255], kBlack);
}

TEST(PcxCodec, RefusesOtherKinds) {
    // Plain zeros stand for themselves, and 64 of them cover the largest of these 4 x 4 cases (48
    // bytes for three 8-bit planes). The refusal therefore comes from the kind, not from missing
    // data.
    const std::vector<std::uint8_t> some(64, 0);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"24 bits in three planes", MakePcx(8, 3, 4, 4, 4, some)},
        {"4 bits in one plane", MakePcx(4, 1, 4, 4, 2, some)},
        {"1 bit in one plane", MakePcx(1, 1, 4, 4, 2, some)},
        {"2 bits in one plane", MakePcx(2, 1, 4, 4, 2, some)},
        {"1 bit in three planes", MakePcx(1, 3, 4, 4, 2, some)},
        {"lines shorter than the width", MakePcx(8, 1, 88, 2, 12, PaletteTrailer())},
        {"8 bits without a trailing palette", MakePcx(8, 1, 4, 4, 4, some)},
        {"header only", MakePcx(8, 1, 4, 4, 4, {})},
        {"shorter than a header", std::vector<std::uint8_t>(100, 10)},
        {"empty", {}},
    };
    const std::vector<std::uint8_t> trailer = PaletteTrailer();
    // Complete and decodable but for its first byte, so only the manufacturer check can refuse it.
    std::vector<std::uint8_t> wrongMaker = MakePcx(8, 1, 2, 1, 2, {2, 3});
    wrongMaker.insert(wrongMaker.end(), trailer.begin(), trailer.end());
    wrongMaker[0] = 11;
    cases.push_back({"manufacturer byte not 10", wrongMaker});
    std::vector<std::uint8_t> reversed = MakePcx(8, 1, 2, 1, 2, PaletteTrailer());
    Put16(reversed, 8, 1);  // x max before x min
    cases.push_back({"window turned round", reversed});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOf(c.bytes), kNotValid);
    }
}

TEST(PcxCodec, RefusesHugePicturesBeforeAllocating) {
    std::vector<std::uint8_t> file = MakePcx(8, 1, 1, 1, 1, PaletteTrailer());
    Put16(file, 4, 0);
    Put16(file, 6, 0);
    // Inclusive maxima of 65534 from 0 give 65535 pixels each way, over 4 GB of indices. The line
    // length matches the width, so that check does not step in first. The file holds no picture
    // data, so a message with the size shows that the size is judged before the data is read.
    Put16(file, 8, 65534);
    Put16(file, 10, 65534);
    Put16(file, 66, 65535);
    EXPECT_THAT(MessageOf(file), HasSubstr("65535 x 65535"));
}

TEST(PcxCodec, TruncatedDataIsRefusedAndRunsNeverWritePastThePicture) {
    const std::vector<std::uint8_t> whole = EncodePcx(RandomIndexedPicture(37, 11, 4));
    const std::size_t dataSize = whole.size() - 128 - 769;
    // Data cut at several points with the palette still at the end.
    for (std::size_t keep : {std::size_t{0}, std::size_t{1}, dataSize / 2, dataSize - 1}) {
        SCOPED_TRACE(testing::Message() << "keeping " << keep << " data bytes");
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 128 + keep);
        cut.insert(cut.end(), whole.end() - 769, whole.end());
        EXPECT_EQ(MessageOf(cut), kEndsEarly);
    }
    // Cut anywhere else, the palette is gone.
    for (std::size_t keep :
         {std::size_t{0}, std::size_t{64}, std::size_t{127}, std::size_t{128 + 100}}) {
        SCOPED_TRACE(testing::Message() << "keeping " << keep << " bytes");
        // Even the longest of these, 228 bytes, is too short to hold a palette trailer, so the
        // file is refused as a kind before its data counts.
        EXPECT_EQ(MessageOf({whole.begin(), whole.begin() + keep}), kNotValid);
    }
    // A run that goes past the last line is clipped; a 16-colour picture cut short is refused.
    const Bitmap one = DecodePcx(MakePcx(8, 1, 1, 1, 1, [] {
        // Two runs of 63 for a picture of a single byte: the first already overshoots, the second
        // starts after the picture is full.
        std::vector<std::uint8_t> rest{0xFF, 9, 0xFF, 9};
        const auto t = PaletteTrailer();
        rest.insert(rest.end(), t.begin(), t.end());
        return rest;
    }()));
    EXPECT_EQ(one.indexRow(0)[0], 9);
    // The picture needs 4 rows x 4 planes x 2 bytes, 32 in all. The first run gives 8, and the
    // last count has no value byte after it.
    EXPECT_EQ(MessageOf(MakePcx(1, 4, 16, 4, 2, {0xC8, 0, 0xC8})), kEndsEarly);
}

TEST(PcxCodec, FilesAreWrittenAndReadWithTheirNameInMessages) {
    TempDir dir;
    const Bitmap picture = RandomIndexedPicture(37, 11, 6);
    const std::string path = dir.path("picture.pcx");
    WritePictureFile(path, PictureFormat::Pcx, picture);
    ExpectSamePicture(picture, ReadPictureFile(path, PictureFormat::Pcx));

    std::vector<std::uint8_t> bytes = ReadBytes(path);
    // Keeps the header, 72 data bytes and the palette, so the failure is one of short data and not
    // of kind.
    bytes.erase(bytes.begin() + 200, bytes.end() - 769);
    const std::string cutPath = dir.write("cut.pcx", bytes);
    try {
        ReadPictureFile(cutPath, PictureFormat::Pcx);
        FAIL() << "a cut file was read";
    } catch (const EditorError& e) {
        EXPECT_THAT(e.message(), HasSubstr("cut.pcx"));
        EXPECT_THAT(e.message(), HasSubstr(kEndsEarly));
    }
    const std::string otherPath = dir.write("other.pcx", MakePcx(8, 3, 4, 4, 4, {}));
    try {
        ReadPictureFile(otherPath, PictureFormat::Pcx);
        FAIL() << "a 24-bit file was read";
    } catch (const EditorError& e) {
        EXPECT_EQ(e.message(), kNotValid);
    }
}

TEST(PcxCodec, MutatedFilesNeverCrash) {
    Bitmap picture = RandomIndexedPicture(37, 11, 8);
    std::memset(picture.indexRow(3), 5, 30);  // some runs among the varied bytes
    ExpectMutantsHandled(EncodePcx(picture), DecodePcx, 128, 3000, 3);
    // 0x5A is below 0xC0 and stands for itself. The picture takes 2 x 4 x 2 = 16 of the 20 bytes,
    // so the unchanged file is complete and the mutations start from one that can be decoded.
    const std::vector<std::uint8_t> planes =
        MakePcx(1, 4, 10, 2, 2, std::vector<std::uint8_t>(20, 0x5A));
    ExpectMutantsHandled(planes, DecodePcx, planes.size(), 3000, 4);
}

// Pictures kept in the repository: always checked, corpus or not.
TEST(PcxCodec, PicturesInTheRepositoryDecodeOrAreRefused) {
    const Bitmap planes = ReadPictureFile(TestDataPath("pcx/p_4_planes.pcx"), PictureFormat::Pcx);
    ASSERT_EQ(planes.width(), 1);
    ASSERT_EQ(planes.height(), 1);
    EXPECT_EQ(planes.indexRow(0)[0], 3);
    // The colour is checked as well as the index, since index 3 alone would not show that the
    // palette was read.
    EXPECT_EQ(planes.colorAt(0, 0), PackColor(255, 0, 0));

    // An odd number of bytes per line is read as it is.
    const Bitmap odd = ReadPictureFile(TestDataPath("pcx/odd_stride.pcx"), PictureFormat::Pcx);
    EXPECT_EQ(odd.width(), 371);
    EXPECT_EQ(odd.height(), 150);
    ExpectCleanPalette(odd);

    EXPECT_THROW(ReadPictureFile(TestDataPath("pcx/01r_00.pcx"), PictureFormat::Pcx), EditorError);
}

TEST(PcxCodec, CorpusPicturesMatchTheirReference) {
    // The closing slash matters: file names are joined straight onto this string below.
    const std::string folder = CorpusPath("pcx/kimageformats/");
    QUARN_SKIP_WITHOUT_CORPUS(std::filesystem::is_directory(folder), folder);
    for (const char* name : {"indexed8", "ccbug_463951", "16color"}) {
        SCOPED_TRACE(name);
        const Bitmap picture = ReadPictureFile(folder + name + ".pcx", PictureFormat::Pcx);
        ExpectColorsOf(folder + name + ".png", picture);
    }
}

TEST(PcxCodec, EveryCorpusFileDecodesOrIsRefusedCleanly) {
    const std::string corpus = CorpusPath("pcx");
    QUARN_SKIP_WITHOUT_CORPUS(std::filesystem::is_directory(corpus), corpus);
    const auto [decoded, refused] = SweepFolder(corpus, PictureFormat::Pcx);
    RecordProperty("decoded", decoded);
    RecordProperty("refused", refused);
    // Both counts are bounded, so a decoder that refuses everything or accepts everything fails
    // here. The minimum of six lets the folder gain files without a change to the test.
    EXPECT_GE(decoded, 6);
    EXPECT_GT(refused, 0);
}

}  // namespace
