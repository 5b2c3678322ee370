// Where pictures meet Qt's images: the clipboard's standard image, and the colour reduction the
// formats do without Qt held against Qt's own.

#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "core/errors.h"
#include "formats/to_indexed.h"
#include "support/random_pictures.h"
#include "widgets/clipboard_image.h"
#include "widgets/qimage_bridge.h"

using namespace quarn;

namespace {

// Four colours repeated over the palette: a reader that matched colours would lose indices.
Palette RepeatedColorPalette() {
    Palette palette{};
    const PackedColor colors[] = {0x000000, 0x0000FF, 0x00FF00, 0xFFFFFF};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = colors[i % 4];
    return palette;
}

// A smooth picture of many colours: red across, green down, blue along the diagonal.
Bitmap GradientPicture(int width, int height) {
    Bitmap picture(width, height, PixelFormat::TrueColor);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.colorRow(y)[x] = PackColor(x * 255 / (width - 1), y * 255 / (height - 1),
                                               (x + y) * 255 / (width + height - 2));
    return picture;
}

TEST(ClipboardImage, IndexedImagesKeepIndicesAndTablesOthersAreReducedExactly) {
    Bitmap picture = RandomIndexedPicture(19, 7, 8);
    picture.setPalette(RepeatedColorPalette());
    const QImage image = ClipboardImageOf(picture);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    const Bitmap back = PictureFromClipboardImage(image);
    ASSERT_TRUE(back.isIndexed());
    EXPECT_EQ(back.palette(), picture.palette());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(back.indexRow(y)[x], picture.indexRow(y)[x]) << x << "," << y;

    // A true-colour image of three colours comes in with exactly those colours.
    QImage colours(8, 5, QImage::Format_ARGB32);
    const QRgb shades[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) colours.setPixel(x, y, shades[(x * y) % 3]);
    const Bitmap indexed = PictureFromClipboardImage(colours);
    ASSERT_TRUE(indexed.isIndexed());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            const QRgb c = shades[(x * y) % 3];
            EXPECT_EQ(indexed.colorAt(x, y), PackColor(qRed(c), qGreen(c), qBlue(c)));
        }

    EXPECT_THROW(PictureFromClipboardImage(QImage()), EditorError);
    EXPECT_THROW(PictureFromClipboardImage(QImage(16385, 1, QImage::Format_RGB32)), EditorError);
}

TEST(ClipboardImage, CopyImageGivesTheTransparentIndexAlphaZero) {
    Bitmap picture = RandomIndexedPicture(13, 7, 5);
    PaletteExtent extent;
    extent.count = 16;
    picture.setPaletteExtent(extent);
    const QImage image = ClipboardImageOf(picture, 3);
    EXPECT_EQ(qAlpha(image.color(3)), 0);
    EXPECT_EQ(qAlpha(image.color(2)), 255);
    EXPECT_EQ(qRed(image.color(3)), RedOf(picture.palette()[3]));
    EXPECT_EQ(qAlpha(ClipboardImageOf(picture).color(3)), 255);
}

// True-colour pictures of more than 256 colours, each a different path through the diffusion.
Bitmap NoisePicture(int width, int height, unsigned seed) {
    std::mt19937 gen(seed);
    Bitmap picture(width, height, PixelFormat::TrueColor);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.colorRow(y)[x] = gen() & 0xFFFFFF;
    return picture;
}

// Exactly 257 colours, the 257th on the last pixel: the count fills the whole table first.
Bitmap TwoHundredFiftySevenColours() {
    Bitmap picture(257, 2, PixelFormat::TrueColor);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 257; ++x)
            picture.colorRow(y)[x] =
                y == 0 && x < 256 ? PackColor(x, 255 - x, (x * 7) & 0xFF) : PackColor(0, 0, 0);
    picture.colorRow(1)[256] = PackColor(1, 2, 3);
    return picture;
}

// Black and white stripes: the errors reach their extremes both ways.
Bitmap HardEdges() {
    Bitmap picture = NoisePicture(40, 30, 9);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; x += 3) picture.colorRow(y)[x] = (x / 3 + y) % 2 ? 0xFFFFFF : 0;
    return picture;
}

TEST(ToIndexed, ManyColoursComeOutAsQtsOwnReductionGivesThem) {
    const Bitmap pictures[] = {GradientPicture(64, 48),       NoisePicture(37, 23, 1),
                               NoisePicture(1, 300, 2),       NoisePicture(300, 1, 3),
                               NoisePicture(2, 200, 4),       NoisePicture(3, 150, 5),
                               TwoHundredFiftySevenColours(), HardEdges()};
    for (const Bitmap& picture : pictures) {
        SCOPED_TRACE(testing::Message() << picture.width() << " x " << picture.height());
        const Bitmap ours = ToIndexed(picture);
        const Bitmap qt =
            IndexedPictureOf(ImageOf(picture).convertToFormat(QImage::Format_Indexed8));
        ASSERT_TRUE(ours.isIndexed());
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(ours.palette()[i], qt.palette()[i]) << "entry " << i;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ASSERT_EQ(ours.indexRow(y)[x], qt.indexRow(y)[x]) << "x " << x << " y " << y;
    }
}

}  // namespace
