// The codec table: the format of a file name, whole files read and written through each codec, the
// file name in a reader's messages, and the raw format as a codec.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/errors.h"
#include "formats/picture_codecs.h"
#include "support/failing_writes.h"
#include "support/random_pictures.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

TEST(PictureCodecs, FormatOfExtensionInAnyCase) {
    const struct {
        const char* name;
        std::optional<PictureFormat> format;
    } cases[] = {
        {"a.kiv", PictureFormat::Raw},   {"dir/A.RAW", PictureFormat::Raw},
        {"a.bmp", PictureFormat::Bmp},   {"a.Jpg", PictureFormat::Jpeg},
        {"a.JPEG", PictureFormat::Jpeg}, {"a.gif", PictureFormat::Gif},
        {"a.PNG", PictureFormat::Png},   {"a.pcx", PictureFormat::Pcx},
        {"a.pal", std::nullopt},         {"a.bmp.txt", std::nullopt},
        {"bmp", std::nullopt},           {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatOfExtension(std::string(c.name)), c.format) << c.name;
}

// The table's rows stand in PictureFormat's order, each with its extensions.
TEST(PictureCodecs, TableRowsFollowTheFormats) {
    ASSERT_EQ(PictureCodecs().size(), 6u);
    for (std::size_t i = 0; i < PictureCodecs().size(); ++i) {
        const PictureCodec& codec = PictureCodecs()[i];
        EXPECT_EQ(static_cast<std::size_t>(codec.format), i);
        EXPECT_EQ(&CodecOf(codec.format), &codec);
        ASSERT_FALSE(codec.extensions.empty());
        EXPECT_EQ(FormatOfExtension(std::string("x") + codec.extensions.front()), codec.format);
    }
}

// Every indexed format but JPEG gives back the picture it wrote, indices and palette.
TEST(PictureCodecs, LosslessFormatsReadBackWhatTheyWrote) {
    TempDir dir;
    for (PictureFormat format : {PictureFormat::Raw, PictureFormat::Bmp, PictureFormat::Gif,
                                 PictureFormat::Png, PictureFormat::Pcx}) {
        SCOPED_TRACE(CodecOf(format).name);
        Bitmap picture = RandomIndexedPicture(320, 200, 11);
        if (format == PictureFormat::Raw) picture.setPalette(Palette{});  // a raw file has none
        const std::string path = dir.path(std::string("p") + CodecOf(format).extensions.front());
        WritePictureFile(path, format, picture);
        EXPECT_EQ(ReadPictureFile(path, format), picture);
    }
}

// BMP and PCX name the file in a reading failure, but show a refusal of the kind as it is.
TEST(PictureCodecs, RunLengthReadersNameTheFileExceptInRefusals) {
    TempDir dir;
    std::vector<std::uint8_t> bmp =
        CodecOf(PictureFormat::Bmp).encode(RandomIndexedPicture(8, 8, 1));
    bmp.resize(bmp.size() - 10);
    try {
        ReadPictureFile(dir.write("cut.bmp", bmp), PictureFormat::Bmp);
        FAIL() << "a cut BMP file was read";
    } catch (const EditorError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::General);
        EXPECT_THAT(e.message(), StartsWith("Cannot read \""));
        EXPECT_THAT(e.message(), HasSubstr("cut.bmp"));
    }
    for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Pcx}) {
        try {
            ReadPictureFile(dir.write("junk", std::vector<std::uint8_t>(200, 7)), format);
            FAIL() << "a file of junk was read";
        } catch (const EditorError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Refused);
            EXPECT_EQ(e.message(), "Bitmap image is not valid");
        }
    }
}

TEST(PictureCodecs, ReadingAMissingFileThrows) {
    TempDir dir;
    for (const PictureCodec& codec : PictureCodecs())
        EXPECT_THROW(ReadPictureFile(dir.path("missing"), codec.format), EditorError) << codec.name;
}

// A write that fails at the disk's limit leaves the old file byte for byte.
TEST(PictureCodecs, AFailedWriteKeepsTheOldFile) {
    TempDir dir;
    const std::vector<std::uint8_t> old(100, 42);
    const std::string path = dir.write("p.bmp", old);
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.set());
        EXPECT_THROW(WritePictureFile(path, PictureFormat::Bmp, RandomIndexedPicture(64, 64, 2)),
                     EditorError);
    }
    EXPECT_EQ(ReadBytes(path), old);
}

TEST(PictureCodecs, RawCodecFollowsTheSizeTable) {
    // The 812 bytes after a 512 x 256 picture are no part of it; writing gives them back as zeros.
    std::vector<std::uint8_t> bytes(131884);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
    const Bitmap picture = DecodeRaw(bytes);
    ASSERT_EQ(picture.width(), 512);
    ASSERT_EQ(picture.height(), 256);
    EXPECT_EQ(picture.indexRow(255)[511], bytes[131071]);
    EXPECT_EQ(picture.palette(), Palette{});
    std::vector<std::uint8_t> written = EncodeRaw(picture);
    ASSERT_EQ(written.size(), bytes.size());
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + 131072, bytes.begin()));
    EXPECT_TRUE(
        std::all_of(written.begin() + 131072, written.end(), [](auto b) { return b == 0; }));

    // A size not in the table, a width not in it and a picture without indices are refused.
    EXPECT_THROW(DecodeRaw(std::vector<std::uint8_t>(1000)), EditorError);
    EXPECT_THROW(EncodeRaw(Bitmap(100, 100)), EditorError);
    EXPECT_THROW(EncodeRaw(Bitmap(320, 200, PixelFormat::TrueColor)), EditorError);

    // A taller picture is cut to the table's height, a shorter one padded with zeros.
    const Bitmap tall = RandomIndexedPicture(160, 130, 3);
    written = EncodeRaw(tall);
    ASSERT_EQ(written.size(), 19200u);
    EXPECT_EQ(written[19199], tall.indexRow(119)[159]);
    written = EncodeRaw(RandomIndexedPicture(160, 10, 4));
    ASSERT_EQ(written.size(), 19200u);
    EXPECT_EQ(written[19199], 0);
}

}  // namespace
