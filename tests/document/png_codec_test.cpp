#include "formats/png_codec.h"
#include "formats/picture_codecs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <cstring>

#include "core/errors.h"
#include "document/codec_test_pictures.h"
#include "formats/to_indexed.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A valid PNG whose IHDR claims width x height, its CRC fixed up so only the size is wrong.
std::vector<std::uint8_t> PngClaimingSize(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = EncodePng(RandomIndexedPicture(4, 4, 1));
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, 5 more bytes, CRC.
    PutBigEndian(bytes, 16, width);
    PutBigEndian(bytes, 20, height);
    PutBigEndian(bytes, 29, Crc32(bytes.data() + 12, 17));
    return bytes;
}

std::vector<std::uint8_t> QtPng(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return {data.begin(), data.end()};
}

TEST(PngCodec, IndexedPictureComesBackWithItsIndicesAndPalette) {
    for (bool repeated : {false, true}) {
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
    QImage rgba(2, 1, QImage::Format_ARGB32);
    rgba.setPixel(0, 0, qRgba(200, 100, 50, 255));
    rgba.setPixel(1, 0, qRgba(200, 100, 50, 0x80));
    const Bitmap picture = DecodePng(QtPng(rgba));
    ASSERT_EQ(picture.format(), PixelFormat::TrueColor);
    EXPECT_EQ(picture.colorAt(0, 0), PackColor(200, 100, 50));
    EXPECT_EQ(picture.colorAt(1, 0), PackColor(100, 50, 25));

    QImage grey(1, 1, QImage::Format_Grayscale8);
    grey.setPixel(0, 0, qRgb(77, 77, 77));
    EXPECT_EQ(DecodePng(QtPng(grey)).colorAt(0, 0), PackColor(77, 77, 77));
}

TEST(PngCodec, SubBytePalettePictureGivesOneIndexAPixel) {
    const Bitmap picture = ReadPictureFile(TestDataPath("png/basn3p02.png"), PictureFormat::Png);
    ASSERT_TRUE(picture.isIndexed());
    const QImage qt(TestDataPath("png/basn3p02.png"));
    ASSERT_EQ(picture.width(), qt.width());
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
            ASSERT_LT(picture.indexRow(y)[x], 4);
            ASSERT_EQ(picture.colorAt(x, y), PackColor(qRed(qt.pixel(x, y)), qGreen(qt.pixel(x, y)),
                                                       qBlue(qt.pixel(x, y))));
        }
    for (int i = 4; i < 256; ++i) EXPECT_EQ(picture.palette()[i], kBlack);
}

TEST(PngCodec, TruncatedFilesAreRefused) {
    const std::vector<std::uint8_t> whole = EncodePng(RandomIndexedPicture(37, 11, 3));
    // Empty, inside the signature, inside IHDR, inside PLTE, inside IDAT, inside IEND.
    for (std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{20}, std::size_t{100},
                            whole.size() - 60, whole.size() - 12, whole.size() - 1}) {
        const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + cut);
        try {
            DecodePng(part);
            ADD_FAILURE() << "accepted a file cut at " << cut;
        } catch (const EditorError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

// A chunk claiming a gigabyte in a file of a few bytes is refused before anything is allocated
// for it (libpng would reserve the declared length first).
TEST(PngCodec, ChunkLongerThanTheFileIsRefused) {
    std::vector<std::uint8_t> bytes = EncodePng(RandomIndexedPicture(4, 4, 2));
    const std::uint8_t hugeText[] = {0x3F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't', 'a', 'b'};
    bytes.insert(bytes.begin() + 33, std::begin(hugeText), std::end(hugeText));
    try {
        DecodePng(bytes);
        ADD_FAILURE() << "accepted";
    } catch (const EditorError& e) {
        EXPECT_EQ(e.message(), "The PNG file ends before its picture data.");
    }
}

TEST(PngCodec, PicturesBeyondTheSizeBoundAreRefused) {
    for (auto [width, height] :
         {std::pair{65535u, 65535u}, std::pair{16385u, 1u}, std::pair{16384u, 16384u}}) {
        try {
            DecodePng(PngClaimingSize(width, height));
            ADD_FAILURE() << width << " x " << height << " accepted";
        } catch (const EditorError& e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // Within libpng's side limit but over the pixel count: the editor's own message.
    try {
        DecodePng(PngClaimingSize(16384, 16384));
    } catch (const EditorError& e) {
        EXPECT_TRUE(e.message().contains("16384 x 16384")) << e.message().toStdString();
    }
}

TEST(PngCodec, EmptyPictureIsNotWritten) {
    EXPECT_THROW(EncodePng(Bitmap()), EditorError);
}

// Every corpus file decodes or is refused with a message; PngSuite's palette pictures keep their
// indices and show what Qt shows; its corrupt x* files are refused.
TEST(PngCodec, CorpusSweep) {
    const QStringList files = CorpusFiles("png");
    QUARN_SKIP_WITHOUT_CORPUS(!files.isEmpty(), QUARN_CORPUS_DIR);
    const QRegularExpression paletteName("/png/pngsuite/[a-z0-9]+n3p0[1248]\\.png$");
    int palettesChecked = 0;
    for (const QString& path : files) {
        if (!path.endsWith(".png")) continue;
        const QString name = QFileInfo(path).fileName();
        const bool corrupt = path.contains("/png/pngsuite/x");
        try {
            const Bitmap picture = ReadPictureFile(path, PictureFormat::Png);
            EXPECT_FALSE(corrupt) << "accepted " << path.toStdString();
            EXPECT_TRUE(PaletteTopBytesClear(picture)) << path.toStdString();
            if (!paletteName.match(path).hasMatch()) continue;
            ASSERT_TRUE(picture.isIndexed()) << path.toStdString();
            const QImage qt(path);
            ASSERT_EQ(qt.size(), QSize(picture.width(), picture.height())) << path.toStdString();
            const int depth = name.mid(name.size() - 6, 2).toInt();
            for (int y = 0; y < qt.height(); ++y)
                for (int x = 0; x < qt.width(); ++x) {
                    const QRgb shown = qt.pixel(x, y);
                    ASSERT_LT(picture.indexRow(y)[x], 1 << depth) << path.toStdString();
                    ASSERT_EQ(picture.colorAt(x, y),
                              PackColor(qRed(shown), qGreen(shown), qBlue(shown)))
                        << path.toStdString() << " at " << x << "," << y;
                }
            ++palettesChecked;
        } catch (const EditorError& e) {
            EXPECT_FALSE(e.message().isEmpty()) << path.toStdString();
            EXPECT_FALSE(paletteName.match(path).hasMatch())
                << "refused " << path.toStdString() << ": " << e.message().toStdString();
        }
    }
    EXPECT_GT(palettesChecked, 20);
}

}  // namespace
