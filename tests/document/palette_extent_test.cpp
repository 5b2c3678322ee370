// Transparency and palette length survive a save: PNG tRNS and bit depth, GIF's transparent index
// and table size, BMP's colour count, through the codecs and through the document.

#include <gtest/gtest.h>

#include "document/image_document.h"
#include "document/palette_file.h"
#include "document/picture_formats.h"
#include "formats/bmp_codec.h"
#include "formats/gif_codec.h"
#include "formats/pcx_codec.h"
#include "formats/png_codec.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

// A picture whose indices run over the first `entries` entries, under a palette whose entries
// past them are black (as a decoder gives them), with that extent.
Bitmap PictureOfEntries(int entries, PaletteExtent extent = {}) {
    Bitmap picture(13, 7, PixelFormat::Indexed8);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.indexRow(y)[x] = static_cast<std::uint8_t>((x * 3 + y * 5) % entries);
    Palette palette{};
    for (int i = 0; i < entries; ++i) palette[i] = PackColor(i * 5 % 256, 255 - i, i * 11 % 256);
    picture.setPalette(palette);
    extent.count = entries;
    picture.setPaletteExtent(std::move(extent));
    return picture;
}

int PngBitDepth(const std::vector<std::uint8_t>& png) {
    return png.at(24);  // signature 8, IHDR length 4, type 4, width 4, height 4
}

struct DepthCase {
    int entries;
    int bits;
};

class PngDepthTest : public ::testing::TestWithParam<DepthCase> {};

TEST_P(PngDepthTest, AShortPaletteIsWrittenAtTheFewestBitsAndReadBackExactly) {
    const Bitmap picture = PictureOfEntries(GetParam().entries);
    const std::vector<std::uint8_t> png = EncodePng(picture);
    EXPECT_EQ(PngBitDepth(png), GetParam().bits);
    EXPECT_EQ(DecodePng(png), picture);
    // and again: the second save is the first one's bytes
    EXPECT_EQ(EncodePng(DecodePng(png)), png);
}

INSTANTIATE_TEST_SUITE_P(Entries, PngDepthTest,
                         ::testing::Values(DepthCase{1, 1}, DepthCase{2, 1}, DepthCase{3, 2},
                                           DepthCase{4, 2}, DepthCase{5, 4}, DepthCase{16, 4},
                                           DepthCase{17, 8}, DepthCase{200, 8}, DepthCase{256, 8}));

TEST(PaletteExtent, AnIndexPastTheCountWritesTheWholePalette) {
    Bitmap picture = PictureOfEntries(16);
    picture.indexRow(3)[4] = 40;  // drawn with an entry the file did not have
    const auto png = EncodePng(picture);
    EXPECT_EQ(PngBitDepth(png), 8);
    const Bitmap back = DecodePng(png);
    EXPECT_EQ(back.paletteExtent().count, 256);
    EXPECT_EQ(back.indexRow(3)[4], 40);

    // A transparent index past the count (chosen by the user) is kept the same way.
    const Bitmap marked = PictureOfEntries(16, {256, 200, {}});
    EXPECT_EQ(DecodePng(EncodePng(marked)).paletteExtent(), (PaletteExtent{256, 200, {}}));
    EXPECT_EQ(DecodeGif(EncodeGif(marked)).paletteExtent(), (PaletteExtent{256, 200, {}}));
}

struct AlphaCase {
    const char* what;
    PaletteExtent extent;  // count filled in by the picture
    PaletteExtent expected;
};

void PrintTo(const AlphaCase& c, std::ostream* os) {
    *os << c.what;
}

class PngAlphaTest : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(PngAlphaTest, TransparencyRoundTrips) {
    const Bitmap picture = PictureOfEntries(16, GetParam().extent);
    const Bitmap back = DecodePng(EncodePng(picture));
    PaletteExtent expected = GetParam().expected;
    expected.count = 16;
    EXPECT_EQ(back.paletteExtent(), expected);
    EXPECT_EQ(EncodePng(back), EncodePng(picture));
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PngAlphaTest,
    ::testing::Values(
        AlphaCase{"none", {}, {}}, AlphaCase{"one transparent index", {256, 5, {}}, {256, 5, {}}},
        AlphaCase{"index 0", {256, 0, {}}, {256, 0, {}}},
        // More than one partial alpha: the whole table, its first clear entry the index.
        AlphaCase{"partial alphas", {256, -1, {255, 128, 0, 64}}, {256, 2, {255, 128, 0, 64}}},
        AlphaCase{"partial alphas, none clear", {256, -1, {10, 20}}, {256, -1, {10, 20}}},
        AlphaCase{"two clear entries", {256, 1, {255, 0, 0}}, {256, 1, {255, 0, 0}}}));

TEST(PaletteExtent, GifKeepsItsTransparentIndexAndTableSize) {
    for (const int entries : {2, 4, 16, 64, 256}) {
        SCOPED_TRACE(entries);
        for (const int transparent : {-1, 0, entries - 1}) {
            const Bitmap picture = PictureOfEntries(entries, {256, transparent, {}});
            const auto gif = EncodeGif(picture);
            const Bitmap back = DecodeGif(gif);
            EXPECT_EQ(back.paletteExtent(), (PaletteExtent{entries, transparent, {}}));
            EXPECT_EQ(back, picture);
            // The logical screen's packed field: table size 2^(n + 1).
            EXPECT_EQ(1 << ((gif.at(10) & 7) + 1), entries);
        }
    }
}

TEST(PaletteExtent, BmpKeepsItsColourCountAndPcxStaysFull) {
    const Bitmap picture = PictureOfEntries(16);
    const auto bmp = EncodeBmp(picture);
    EXPECT_EQ(bmp.size(), 14 + 40 + 16 * 4 + 16 * 7u);
    EXPECT_EQ(DecodeBmp(bmp), picture);
    const Bitmap pcx = DecodePcx(EncodePcx(picture));
    EXPECT_EQ(pcx.paletteExtent().count, 256);
    EXPECT_EQ(pcx.palette(), picture.palette());
}

TEST(PaletteExtent, TheDocumentTakesItInAndWritesItBack) {
    TempDir dir;
    const Bitmap picture = PictureOfEntries(4, {256, 2, {}});
    const std::string png = dir.write("sprite.png", EncodePng(picture));
    ImageDocument doc;
    OpenPicture(doc, png, PictureFormat::Png);
    EXPECT_EQ(doc.TransparentIndex(), 2);
    EXPECT_EQ(doc.PaletteInfo().count, 4);
    ExportPng(doc, dir.path("again.png"));
    EXPECT_EQ(ReadBytes(dir.path("again.png")), ReadBytes(png));
    ExportGif(doc, dir.path("again.gif"));
    EXPECT_EQ(DecodeGif(ReadBytes(dir.path("again.gif"))).paletteExtent(),
              (PaletteExtent{4, 2, {}}));

    // The transparent index set by the user goes out; a picture from elsewhere forgets it.
    PaletteExtent info = doc.PaletteInfo();
    info.transparentIndex = 1;
    doc.SetPaletteInfo(info);
    ExportPng(doc, dir.path("one.png"));
    EXPECT_EQ(DecodePng(ReadBytes(dir.path("one.png"))).paletteExtent().transparentIndex, 1);
    OpenPicture(doc, dir.write("plain.kiv", RandomBytes(64000, 1)), PictureFormat::Raw);
    EXPECT_EQ(doc.TransparentIndex(), -1);
    EXPECT_EQ(doc.PaletteInfo().count, 256);
}

}  // namespace

namespace {

// A palette file's bytes with every component below 64, which is read as a 6-bit palette.
std::vector<std::uint8_t> SixBitPaletteBytes() {
    std::vector<std::uint8_t> bytes(768);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 64);
    return bytes;
}

// The 6-bit state belongs to the palette it was guessed for: a picture that brings its own 8-bit
// palette brings its own state, and Save palette then writes that palette's bytes unchanged.
TEST(PaletteSixBit, GoesWithThePaletteItWasGuessedFor) {
    TempDir dir;
    ImageDocument doc;
    ApplyChosenPaletteFile(doc, dir.write("vga.pal", SixBitPaletteBytes()));
    ASSERT_TRUE(doc.PaletteSixBit());

    Bitmap picture(8, 8, PixelFormat::Indexed8);
    Palette full{};
    for (int i = 0; i < 256; ++i) full[i] = PackColor(i, (i * 37) & 0xFF, 255 - i);
    picture.setPalette(full);
    OpenPicture(doc, dir.write("own.png", EncodePng(picture)), PictureFormat::Png);
    EXPECT_FALSE(doc.PaletteSixBit()) << "the PNG's palette is 8-bit";

    SavePaletteFile(doc, dir.path("out.pal"));
    const std::vector<std::uint8_t> saved = ReadBytes(dir.path("out.pal"));
    ASSERT_EQ(saved.size(), 768u);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(saved[3 * i], RedOf(full[i])) << "entry " << i;
        ASSERT_EQ(saved[3 * i + 1], GreenOf(full[i])) << "entry " << i;
        ASSERT_EQ(saved[3 * i + 2], BlueOf(full[i])) << "entry " << i;
    }

    // A raw picture comes in under the palette in force, whose state stays.
    ApplyChosenPaletteFile(doc, dir.path("vga.pal"));
    OpenPicture(doc, dir.write("plain.kiv", RandomBytes(64000, 3)), PictureFormat::Raw);
    EXPECT_TRUE(doc.PaletteSixBit());
}

}  // namespace
