/*
 * Round-trips pictures through the JPEG encoder and decoder, holds a grey file against libjpeg's
 * own reading of it, and feeds the decoder input it has to refuse. Compression is lossy, so
 * colours are compared by distance, while sizes, palettes and index ranges are checked exactly.
 * Refusals are observed through the message of an EditorError, with an empty string standing for
 * no refusal.
 */
#include "formats/jpeg_codec.h"
#include "formats/picture_codecs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "core/errors.h"
#include "document/codec_test_pictures.h"
#include "document/library_pictures.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

// An empty result means the bytes were accepted, so callers check for a message. Only EditorError
// is caught; an exception of another type escapes and fails the calling test.
std::string MessageOf(std::span<const std::uint8_t> bytes) {
    try {
        DecodeJpeg(bytes);
    } catch (const EditorError& e) {
        return e.message();
    }
    return {};
}

// The SOF0 frame of one of our own JPEGs, patched to claim width x height.
std::vector<std::uint8_t> JpegClaimingSize(int width, int height) {
    std::vector<std::uint8_t> bytes = EncodeJpeg(GradientPicture(16, 16));
    // The bound keeps bytes[i + 8], the last byte patched, inside the vector.
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            // After the two marker bytes come a two-byte length and one byte of sample precision,
            // so the height starts at i + 5 and the width at i + 7, both high byte first. A height
            // of 8193 is 0x2001 and is stored as 0x20, 0x01.
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width & 0xFF);
            return bytes;
        }
    }
    ADD_FAILURE() << "no SOF0 marker";
    return bytes;
}

TEST(JpegCodec, ColourPictureComesBackIndexedInAtMost236CloseColours) {
    // 37 x 33 is no multiple of the 8-pixel JPEG block in either direction, so the right and
    // bottom edges exercise partly filled blocks.
    const Bitmap picture = GradientPicture(37, 11 * 3);
    const Bitmap back = DecodeJpeg(EncodeJpeg(picture));
    ASSERT_TRUE(back.isIndexed());
    ASSERT_EQ(back.width(), 37);
    ASSERT_EQ(back.height(), 33);
    std::set<int> used;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) used.insert(back.indexRow(y)[x]);
    // The set is sorted, so its last element is the highest index used; 235 is the last of 236
    // entries.
    EXPECT_LE(*used.rbegin(), 235);
    for (int i = 236; i < 256; ++i) EXPECT_EQ(back.palette()[i], kBlack);
    // Summed over red, green and blue: under 6 levels a channel on average after compression,
    // chroma subsampling and dithering (swapped channels would be off by over 100).
    EXPECT_LT(MeanColourDistance(back, picture), 18.0);
    EXPECT_TRUE(PaletteTopBytesClear(back));
}

TEST(JpegCodec, IndexedPictureIsWrittenFromTheColoursItShows) {
    Bitmap picture(40, 24, PixelFormat::Indexed8);
    Palette palette{};
    palette[3] = PackColor(200, 40, 40);
    palette[9] = PackColor(30, 60, 220);
    picture.setPalette(palette);
    // Encoding the raw indices 3 and 9 as grey levels would give two nearly black halves, far from
    // the red and blue checked below.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) picture.indexRow(y)[x] = x < 20 ? 3 : 9;
    const Bitmap back = DecodeJpeg(EncodeJpeg(picture));
    // Both probes lie well away from the colour edge at x = 20, 15 columns to its left and 14 to
    // its right, so blurring across the edge does not reach them.
    EXPECT_LT(ColorDistance(back.colorAt(5, 12), palette[3]), 24);
    EXPECT_LT(ColorDistance(back.colorAt(34, 12), palette[9]), 24);
}

TEST(JpegCodec, FilesAreWrittenAndReadBack) {
    TempDir dir;
    WritePictureFile(dir.path("p.jpg"), PictureFormat::Jpeg, GradientPicture(37, 11));
    const Bitmap back = ReadPictureFile(dir.path("p.jpg"), PictureFormat::Jpeg);
    EXPECT_EQ(back.width(), 37);
    EXPECT_EQ(back.height(), 11);
}

TEST(JpegCodec, GreyPictureKeepsItsGreysAsIndices) {
    const std::string path = TestDataPath("jpeg/32x32x8_grayscale.jpg");
    const Bitmap picture = ReadPictureFile(path, PictureFormat::Jpeg);
    ASSERT_TRUE(picture.isIndexed());
    // Entry i is the grey (i, i, i), so an index is itself a grey level and can be compared with
    // libjpeg's bytes directly.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(picture.palette()[i], PackColor(i, i, i));
    const std::optional<LibraryGreys> shown = LibjpegGreys(path);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->width, picture.width());
    ASSERT_EQ(shown->height, picture.height());
    for (int y = 0; y < shown->height; ++y)
        for (int x = 0; x < shown->width; ++x)
            EXPECT_NEAR(picture.indexRow(y)[x],
                        shown->greys[static_cast<std::size_t>(y * shown->width + x)], 1)
                << x << "," << y;
}

TEST(JpegCodec, CmykPictureIsRefusedWithAMessage) {
    const std::string message = [] {
        try {
            ReadPictureFile(TestDataPath("jpeg/32x32x8_cmyk.jpg"), PictureFormat::Jpeg);
        } catch (const EditorError& e) {
            return e.message();
        }
        // Reached only when nothing was thrown; the empty string then fails the check for "CMYK".
        return std::string();
    }();
    EXPECT_THAT(message, HasSubstr("CMYK"));
}

TEST(JpegCodec, TruncatedFilesAreRefused) {
    const std::vector<std::uint8_t> whole = EncodeJpeg(GradientPicture(64, 48));
    std::size_t scanStart = 0;
    // Finds the start-of-scan marker, keeping the last match. Compressed data cannot produce a
    // false one, since a 0xFF byte there is followed by a stuffed zero or a restart marker.
    for (std::size_t i = 0; i + 1 < whole.size(); ++i)
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA) scanStart = i;
    ASSERT_GT(scanStart, 0u);
    struct Cut {
        std::size_t size;
        bool inPictureData;
    };
    // The cuts run from no bytes at all, through the headers, to the loss of the last two bytes,
    // the end-of-image marker. scanStart + 4 keeps only the scan marker and its length, so it
    // still ends inside a header.
    for (Cut cut :
         {Cut{0, false}, Cut{2, false}, Cut{100, false}, Cut{scanStart + 4, false},
          Cut{scanStart + 40, true}, Cut{whole.size() / 2, true}, Cut{whole.size() - 2, true}}) {
        const std::string message =
            MessageOf(std::span<const std::uint8_t>(whole.data(), cut.size));
        EXPECT_FALSE(message.empty()) << "accepted a file cut at " << cut.size;
        // Cuts in the headers may fail in different ways, so only those in the compressed data are
        // held to an exact message.
        if (cut.inPictureData) {
            EXPECT_EQ(message, "The JPEG file ends before its picture data.") << cut.size;
        }
    }
}

TEST(JpegCodec, PicturesBeyondTheSizeBoundAreRefused) {
    EXPECT_FALSE(MessageOf(JpegClaimingSize(65535, 65535)).empty());
    // 20000 x 100 is only 2,000,000 pixels, far fewer than 8192 x 8193, so this refusal shows that
    // a long side counts and not just the area.
    const std::string message = MessageOf(JpegClaimingSize(20000, 100));
    EXPECT_THAT(message, HasSubstr("20000 x 100"));
    EXPECT_THAT(MessageOf(JpegClaimingSize(8192, 8192 + 1)), HasSubstr("8192 x 8193"));
}

TEST(JpegCodec, EmptyPictureIsNotWritten) {
    EXPECT_THROW(EncodeJpeg(Bitmap()), EditorError);
}

// Every corpus file decodes or is refused with a message.
TEST(JpegCodec, CorpusSweep) {
    const std::vector<std::string> files = CorpusFiles("jpeg");
    QUARN_SKIP_WITHOUT_CORPUS(!files.empty(), QUARN_CORPUS_DIR);
    int decoded = 0;
    for (const std::string& path : files) {
        // Descriptions and licence texts sit among the pictures and would only add refusals.
        if (path.ends_with(".json") || path.ends_with(".md") ||
            path.find("LICENSE") != std::string::npos)
            continue;
        try {
            const Bitmap picture = ReadPictureFile(path, PictureFormat::Jpeg);
            EXPECT_TRUE(picture.isIndexed()) << path;
            EXPECT_TRUE(PaletteTopBytesClear(picture)) << path;
            ++decoded;
        } catch (const EditorError& e) {
            EXPECT_FALSE(e.message().empty()) << path;
        }
    }
    // Refusals pass the loop above, so without this floor a decoder that refused every file would
    // pass the sweep.
    EXPECT_GT(decoded, 100);
}

}  // namespace
