/*
 * Checks PNG encoding and decoding against each other, against altered bytes and against libpng's
 * own reading of the same files. Several tests encode a generated picture and decode the bytes
 * whole, cut short or with a changed header, while LibpngFile supplies sample layouts through
 * libpng's writer. A refusal has to arrive as an EditorError with a message, because the tests
 * catch nothing else. The corpus sweep at the end applies the same rules to a folder of files.
 */
#include "formats/png_codec.h"
#include "formats/picture_codecs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include "core/errors.h"
#include "document/codec_test_pictures.h"
#include "document/library_pictures.h"
#include "formats/to_indexed.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

// The CRC-32 that PNG uses, one bit at a time: the register starts as all ones, each byte enters
// at the low end, and the result is inverted.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // With the low bit set, 0u - 1u is a mask of all ones and the polynomial is mixed in; with
        // it clear the mask is zero and only the shift remains.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Overwrites four existing bytes, highest first, so the vector must already reach at + 4. For
// example 16384, which is 0x4000, becomes 00 00 40 00.
void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A valid PNG whose IHDR claims width x height, its CRC fixed up so only the size is wrong.
std::vector<std::uint8_t> PngClaimingSize(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = EncodePng(RandomIndexedPicture(4, 4, 1));
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
    PutBigEndian(bytes, 16, width);
    PutBigEndian(bytes, 20, height);
    // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset 12,
    // with the CRC right behind them at 29. With the old CRC left in place, the file could be
    // refused for its checksum and the size bound would go untested.
    PutBigEndian(bytes, 29, Crc32(bytes.data() + 12, 17));
    return bytes;
}

// A PNG written by libpng's own writer from 8-bit samples in the given PNG_FORMAT_ layout.
std::vector<std::uint8_t> LibpngFile(int width, int height, png_uint_32 format,
                                     const std::vector<std::uint8_t>& samples) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    // This libpng macro takes the addresses of image and size itself, hence no & here. The first
    // pass only measures; the second writes into a buffer of that size.
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, samples.data(), 0, nullptr));
    std::vector<std::uint8_t> bytes(size);
    EXPECT_TRUE(
        png_image_write_to_memory(&image, bytes.data(), &size, 0, samples.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

TEST(PngCodec, IndexedPictureComesBackWithItsIndicesAndPalette) {
    for (bool repeated : {false, true}) {
        // Repeated colours prove that the indices themselves travel: a picture rebuilt from its
        // colours could pick the other of two equal entries and still look right.
        const Bitmap picture = RandomIndexedPicture(37, 11, 5, repeated);
        const Bitmap back = DecodePng(EncodePng(picture));
        EXPECT_EQ(back, picture) << "repeated colours: " << repeated;
    }
}

TEST(PngCodec, TrueColourPictureComesBackExactly) {
    const Bitmap picture = GradientPicture(37, 11);
    const Bitmap back = DecodePng(EncodePng(picture));
    EXPECT_EQ(back, picture);
}

TEST(PngCodec, FilesAreWrittenAndReadBack) {
    TempDir dir;
    const Bitmap picture = RandomIndexedPicture(37, 11, 9);
    WritePictureFile(dir.path("p.png"), PictureFormat::Png, picture);
    EXPECT_EQ(ReadPictureFile(dir.path("p.png"), PictureFormat::Png), picture);
    EXPECT_THROW(ReadPictureFile(dir.path("missing.png"), PictureFormat::Png), EditorError);
}

TEST(PngCodec, TransparencyIsCompositedOntoBlackAndGreyBecomesRgb) {
    // Over black, each sample is just scaled by alpha / 255. With alpha 0x80, or 128, 200 * 128 /
    // 255 is 100.4 and gives 100; likewise 100 gives 50 and 50 gives 25.
    const Bitmap picture =
        DecodePng(LibpngFile(2, 1, PNG_FORMAT_RGBA, {200, 100, 50, 255, 200, 100, 50, 0x80}));
    ASSERT_EQ(picture.format(), PixelFormat::TrueColor);
    EXPECT_EQ(picture.colorAt(0, 0), PackColor(200, 100, 50));
    EXPECT_EQ(picture.colorAt(1, 0), PackColor(100, 50, 25));

    EXPECT_EQ(DecodePng(LibpngFile(1, 1, PNG_FORMAT_GRAY, {77})).colorAt(0, 0),
              PackColor(77, 77, 77));
}

TEST(PngCodec, SubBytePalettePictureGivesOneIndexAPixel) {
    const Bitmap picture = ReadPictureFile(TestDataPath("png/basn3p02.png"), PictureFormat::Png);
    ASSERT_TRUE(picture.isIndexed());
    const std::optional<LibraryPicture> shown = LibpngColours(TestDataPath("png/basn3p02.png"));
    ASSERT_TRUE(shown);
    ASSERT_EQ(picture.width(), shown->width);
    ASSERT_EQ(picture.height(), shown->height);
    for (int y = 0; y < shown->height; ++y)
        for (int x = 0; x < shown->width; ++x) {
            // Two bits a pixel allow only indices 0 to 3, so a larger value would mean that packed
            // bytes were handed out unsplit.
            ASSERT_LT(picture.indexRow(y)[x], 4);
            ASSERT_EQ(picture.colorAt(x, y), shown->at(x, y));
        }
    // The entries past the four that two bits can reach must be black, not leftover memory.
    for (int i = 4; i < 256; ++i) EXPECT_EQ(picture.palette()[i], kBlack);
}

TEST(PngCodec, TruncatedFilesAreRefused) {
    const std::vector<std::uint8_t> whole = EncodePng(RandomIndexedPicture(37, 11, 3));
    // Empty, inside the signature, inside IHDR, inside PLTE, inside IDAT, inside IEND.
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{20}, std::size_t{100},
                            whole.size() - 60, whole.size() - 12, whole.size() - 1}) {
        // IEND takes 12 bytes, so the cut at size - 12 leaves the picture data whole and must
        // still be refused, as must the one that lacks only the last CRC byte.
        const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + cut);
        try {
            DecodePng(part);
            ADD_FAILURE() << "accepted a file cut at " << cut;
        } catch (const EditorError& e) {
            EXPECT_FALSE(e.message().empty());
        }
    }
}

// A chunk claiming a gigabyte in a file of a few bytes is refused before anything is allocated
// for it (libpng would reserve the declared length first).
TEST(PngCodec, ChunkLongerThanTheFileIsRefused) {
    std::vector<std::uint8_t> bytes = EncodePng(RandomIndexedPicture(4, 4, 2));
    // The declared length is 0x3FFFFFFF, or 1073741823 bytes, but only two bytes of text follow
    // the type.
    const std::uint8_t hugeText[] = {0x3F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't', 'a', 'b'};
    // The signature's 8 bytes and the IHDR chunk's 25 end at 33, so the false chunk directly
    // follows the header.
    bytes.insert(bytes.begin() + 33, std::begin(hugeText), std::end(hugeText));
    try {
        DecodePng(bytes);
        ADD_FAILURE() << "accepted";
    } catch (const EditorError& e) {
        EXPECT_EQ(e.message(), "The PNG file ends before its picture data.");
    }
}

TEST(PngCodec, PicturesBeyondTheSizeBoundAreRefused) {
    // 16385 x 1 has few pixels and is refused for its side; 16384 x 16384 is refused for its
    // 268435456 pixels.
    for (auto [width, height] :
         {std::pair{65535u, 65535u}, std::pair{16385u, 1u}, std::pair{16384u, 16384u}}) {
        try {
            DecodePng(PngClaimingSize(width, height));
            ADD_FAILURE() << width << " x " << height << " accepted";
        } catch (const EditorError& e) {
            EXPECT_FALSE(e.message().empty());
        }
    }
    // Within libpng's side limit but over the pixel count: the editor's own message.
    try {
        DecodePng(PngClaimingSize(16384, 16384));
    } catch (const EditorError& e) {
        EXPECT_THAT(e.message(), HasSubstr("16384 x 16384"));
    }
}

TEST(PngCodec, EmptyPictureIsNotWritten) {
    EXPECT_THROW(EncodePng(Bitmap()), EditorError);
}

// Every corpus file decodes or is refused with a message; PngSuite's palette pictures keep their
// indices and show what libpng's own expansion to colours shows; its corrupt x* files are refused.
TEST(PngCodec, CorpusSweep) {
    const std::vector<std::string> files = CorpusFiles("png");
    QUARN_SKIP_WITHOUT_CORPUS(!files.empty(), QUARN_CORPUS_DIR);
    const std::regex paletteName("/png/pngsuite/[a-z0-9]+n3p0[1248]\\.png$");
    int palettesChecked = 0;
    for (const std::string& path : files) {
        if (!path.ends_with(".png")) continue;
        const bool corrupt = path.find("/png/pngsuite/x") != std::string::npos;
        const bool palettePicture = std::regex_search(path, paletteName);
        try {
            const Bitmap picture = ReadPictureFile(path, PictureFormat::Png);
            EXPECT_FALSE(corrupt) << "accepted " << path;
            EXPECT_TRUE(PaletteTopBytesClear(picture)) << path;
            if (!palettePicture) continue;
            ASSERT_TRUE(picture.isIndexed()) << path;
            const std::optional<LibraryPicture> shown = LibpngColours(path);
            ASSERT_TRUE(shown) << path;
            ASSERT_EQ(shown->width, picture.width()) << path;
            ASSERT_EQ(shown->height, picture.height()) << path;
            // "...n3p04.png": the depth is the two digits before the extension.
            const int depth = std::stoi(path.substr(path.size() - 6, 2));
            for (int y = 0; y < shown->height; ++y)
                for (int x = 0; x < shown->width; ++x) {
                    // For n3p04 the depth is 4, so each index must be below 1 << 4, which is 16.
                    ASSERT_LT(picture.indexRow(y)[x], 1 << depth) << path;
                    ASSERT_EQ(picture.colorAt(x, y), shown->at(x, y))
                        << path << " at " << x << "," << y;
                }
            ++palettesChecked;
        } catch (const EditorError& e) {
            EXPECT_FALSE(e.message().empty()) << path;
            // Other files may be refused as long as there is a message, but a palette picture has
            // to decode.
            EXPECT_FALSE(palettePicture) << "refused " << path << ": " << e.message();
        }
    }
    // Keeps the sweep from passing when the name pattern matches few files or none.
    EXPECT_GT(palettesChecked, 20);
}

}  // namespace
