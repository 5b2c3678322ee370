/*
 * Checks the GIF codec against three sources of truth: its own round trips, reference data, and
 * giflib's reading of a corpus. Pictures are built in memory, encoded and decoded again, or read
 * from test files and compared with raw RGB or a twin picture. Malformed input is made either by
 * cutting an encoded picture short or by hand-writing a header with a chosen size, and it has to
 * end in an EditorError that carries a message. The corpus test allows each file either outcome,
 * so it also demands minimum numbers of decoded and compared pictures.
 */
#include "formats/gif_codec.h"
#include "formats/picture_codecs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/errors.h"
#include "document/codec_test_pictures.h"
#include "document/library_pictures.h"
#include "screen/screen_view.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

// A GIF89a header, a screen and an image descriptor of width x height, no colour tables, then the
// start of an image's data.
std::vector<std::uint8_t> GifClaimingSize(int width, int height) {
    std::vector<std::uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
    // GIF stores 16-bit numbers low byte first: 16385, which is 0x4001, goes out as 0x01 then
    // 0x40. Values have to lie in 0 to 65535, since anything above the second byte is lost.
    auto put16 = [&](int v) {
        bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put16(width);
    put16(height);
    bytes.insert(bytes.end(), {0x00, 0x00, 0x00});  // no global table, background 0, aspect 0
    bytes.push_back(0x2C);
    // The image's left and top are zero and its size repeats the screen's, so the image covers the
    // screen exactly and the claimed size is the same in both places.
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    bytes.insert(bytes.end(), {0x00, 0x08, 0x02, 0x4C, 0x01, 0x00, 0x3B});
    return bytes;
}

// A decode that returns counts as a failure, and so does an EditorError with an empty message. An
// exception of another type isn't caught here and fails the calling test through GoogleTest. The
// checks are non-fatal, so a loop over several inputs goes on after one fails; `what` names the
// input in the output.
void ExpectRefused(std::span<const std::uint8_t> bytes, const char* what) {
    try {
        DecodeGif(bytes);
        ADD_FAILURE() << "accepted " << what;
    } catch (const EditorError& e) {
        EXPECT_FALSE(e.message().empty()) << what;
    }
}

TEST(GifCodec, IndexedPictureComesBackWithItsIndicesAndPalette) {
    // With repeated colours, several indices show the same colour, so comparing whole bitmaps
    // demands more than comparing the colours they show.
    for (bool repeated : {false, true}) {
        const Bitmap picture = RandomIndexedPicture(37, 11, 7, repeated);
        const std::vector<std::uint8_t> bytes = EncodeGif(picture);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");
        EXPECT_EQ(DecodeGif(bytes), picture) << "repeated colours: " << repeated;
    }
}

TEST(GifCodec, TrueColourPictureIsWrittenThroughItsExactPalette) {
    Bitmap picture(37, 11, PixelFormat::TrueColor);
    // Red takes 16 values (0 to 240) and green 11 (0 to 200) while blue stays 99, which makes 16 *
    // 11 = 176 distinct colours. That fits a 256-entry palette, so no colour needs approximating.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) picture.colorRow(y)[x] = PackColor((x % 16) * 16, y * 20, 99);
    const Bitmap back = DecodeGif(EncodeGif(picture));
    // The decoded picture is indexed while the source is true colour, so the two are compared by
    // the colour each pixel shows rather than as whole bitmaps.
    ASSERT_TRUE(back.isIndexed());
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(back.colorAt(x, y), picture.colorAt(x, y));
}

TEST(GifCodec, FilesAreWrittenAndReadBack) {
    TempDir dir;
    const Bitmap picture = RandomIndexedPicture(37, 11, 8);
    WritePictureFile(dir.path("p.gif"), PictureFormat::Gif, picture);
    EXPECT_EQ(ReadPictureFile(dir.path("p.gif"), PictureFormat::Gif), picture);
}

// giflib's own oracle: the raw RGB of the decoded picture.
TEST(GifCodec, PictureShowsWhatGiflibsOracleShows) {
    const Bitmap picture = ReadPictureFile(TestDataPath("gif/gifgrid.gif"), PictureFormat::Gif);
    const std::vector<std::uint8_t> rgb = ReadBytes(TestDataPath("gif/gifgrid.rgb"));
    // The reference file has no header, just three bytes a pixel. Checking its length first keeps
    // the reads at `at + 2` below inside the buffer and stops a picture of the wrong size from
    // being compared at shifted positions.
    ASSERT_EQ(rgb.size(), static_cast<std::size_t>(picture.width()) * picture.height() * 3);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * picture.width() + x) * 3;
            ASSERT_EQ(picture.colorAt(x, y), PackColor(rgb[at], rgb[at + 1], rgb[at + 2]))
                << x << "," << y;
        }
}

TEST(GifCodec, InterlacedPictureEqualsItsPlainTwin) {
    const Bitmap plain = ReadPictureFile(TestDataPath("gif/treescap.gif"), PictureFormat::Gif);
    const Bitmap interlaced =
        ReadPictureFile(TestDataPath("gif/treescap-interlaced.gif"), PictureFormat::Gif);
    // Pinning the width shows that a real picture was loaded, so the equality below can't be met
    // by two empty bitmaps. An interlaced GIF stores its rows in four passes, and the decoder has
    // to put them back in order for the twins to match.
    EXPECT_EQ(plain.width(), 40);
    EXPECT_EQ(interlaced, plain);
}

TEST(GifCodec, PictureWithoutColourTableGetsAGreyRamp) {
    const Bitmap picture = ReadPictureFile(TestDataPath("gif/no_palette.gif"), PictureFormat::Gif);
    // Without a table in the file, the palette is expected to give index i the grey (i, i, i), so
    // index 128 shows as (128, 128, 128).
    for (int i = 0; i < 256; ++i) ASSERT_EQ(picture.palette()[i], PackColor(i, i, i));
}

TEST(GifCodec, TruncatedFilesAreRefused) {
    const std::vector<std::uint8_t> whole = EncodeGif(RandomIndexedPicture(37, 11, 4));
    // Inside the header, the screen, the colour table, the image descriptor, the image data, and
    // the last data block's terminator.
    for (std::size_t cut : {std::size_t{0}, std::size_t{4}, std::size_t{10}, std::size_t{400},
                            std::size_t{13 + 768 + 5}, whole.size() / 2 + 400, whole.size() - 2}) {
        // The cuts rest on the layout of the encoded file: 6 header bytes and 7 of screen
        // descriptor make 13, then 256 colours of 3 bytes make 768. So 400 falls in the colour
        // table and 13 + 768 + 5 = 786 falls five bytes into the image descriptor. Dropping the
        // last two bytes removes the closing block terminator and the trailer.
        const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + cut);
        ExpectRefused(part, "a cut file");
    }
    // A complete header that claims no pixels is refused as well, though nothing has been cut from
    // it.
    EXPECT_THROW(DecodeGif(GifClaimingSize(0, 0)), EditorError);
}

TEST(GifCodec, PicturesBeyondTheSizeBoundAreRefusedBeforeAllocating) {
    try {
        // 65535 is the largest side the format can state, and its square, 4,294,836,225 pixels,
        // doesn't fit a 32-bit integer. The message has to name the claimed size, which ties the
        // refusal to the size rather than to the few data bytes that follow.
        DecodeGif(GifClaimingSize(65535, 65535));
        ADD_FAILURE() << "accepted";
    } catch (const EditorError& e) {
        EXPECT_THAT(e.message(), HasSubstr("65535 x 65535"));
    }
    // One row of 16385 pixels is a small area, so this case is about the length of a single side.
    ExpectRefused(GifClaimingSize(16385, 1), "16385 x 1");
}

TEST(GifCodec, EmptyPictureIsNotWritten) {
    EXPECT_THROW(EncodeGif(Bitmap()), EditorError);
}

// Every corpus file decodes or is refused with a message; what decodes shows what giflib's own
// whole-file read shows of the first image, wherever giflib reads the file.
TEST(GifCodec, CorpusSweep) {
    const std::vector<std::string> files = CorpusFiles("gif");
    QUARN_SKIP_WITHOUT_CORPUS(!files.empty(), QUARN_CORPUS_DIR);
    int decoded = 0;
    int comparedWithGiflib = 0;
    for (const std::string& path : files) {
        try {
            const Bitmap picture = ReadPictureFile(path, PictureFormat::Gif);
            EXPECT_TRUE(PaletteTopBytesClear(picture)) << path;
            EXPECT_FALSE(picture.isEmpty()) << path;
            // Counted before the comparison, because a picture that giflib can't supply still
            // counts as decoded.
            ++decoded;
            const std::optional<LibraryPicture> shown = GiflibFirstImage(path);
            // A file broken after its first image, or one without any colour table.
            if (!shown) continue;
            // Both sizes have to agree before the pixel loop, which takes its bounds from giflib's
            // picture and uses them to index ours. A failed ASSERT leaves the whole test, so the
            // remaining files aren't visited.
            ASSERT_EQ(shown->width, picture.width()) << path;
            ASSERT_EQ(shown->height, picture.height()) << path;
            ++comparedWithGiflib;
            for (int y = 0; y < shown->height; ++y)
                for (int x = 0; x < shown->width; ++x)
                    ASSERT_EQ(picture.colorAt(x, y), shown->at(x, y))
                        << path << " at " << x << "," << y;
        } catch (const EditorError& e) {
            EXPECT_FALSE(e.message().empty()) << path;
        }
    }
    // Refusal is an accepted outcome for each file, so without these minimums a decoder that
    // refused everything would pass the sweep.
    EXPECT_GT(decoded, 100);
    EXPECT_GT(comparedWithGiflib, 10);
}

}  // namespace
