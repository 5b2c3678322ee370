// The format table and the document's open and save operations for every format.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <set>

#include "codec_test_support.h"
#include "document/dropped_files.h"
#include "document/image_document.h"
#include "document/picture_formats.h"
#include "formats/bmp_codec.h"
#include "formats/gif_codec.h"
#include "formats/pcx_codec.h"
#include "formats/picture_codecs.h"
#include "formats/png_codec.h"
#include "raster/palette_grid.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

// The document after a picture came in, with a palette whose entries repeat colours.
void PutPicture(ImageDocument& doc, const Bitmap& picture) {
    doc.ReplacePicture(picture);
}

Bitmap RepeatedColorPicture(int width, int height, unsigned seed) {
    Bitmap picture = RandomIndexedPicture(width, height, seed);
    picture.setPalette(RepeatedColorPalette());
    return picture;
}

// Everything an import could touch, to compare before and after a refusal.
struct DocumentState {
    std::vector<std::uint8_t> pixels;
    int width;
    int height;
    Bitmap work;
    Bitmap view;
    std::array<PaletteEntry, 256> entries;
    Palette colors;

    static DocumentState Of(const ImageDocument& doc) {
        return {doc.Pixels(),          doc.ImageWidth(),     doc.ImageHeight(),  doc.WorkBitmap(),
                doc.Screen.ViewBitmap, doc.PaletteEntries(), doc.PaletteColors()};
    }
    void expectSame(const ImageDocument& doc) const {
        EXPECT_EQ(doc.Pixels(), pixels);
        EXPECT_EQ(doc.ImageWidth(), width);
        EXPECT_EQ(doc.ImageHeight(), height);
        EXPECT_TRUE(doc.WorkBitmap() == work);
        EXPECT_TRUE(doc.Screen.ViewBitmap == view);
        EXPECT_EQ(doc.PaletteEntries(), entries);
        EXPECT_EQ(doc.PaletteColors(), colors);
    }
};

std::vector<std::uint8_t> PixelsOf(const Bitmap& picture) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < picture.height(); ++y)
        out.insert(out.end(), picture.indexRow(y), picture.indexRow(y) + picture.width());
    return out;
}

}  // namespace

TEST(PictureFormatTable, FilterIndicesExtensionsAndEveryOperationInDialogOrder) {
    struct Row {
        PictureFormat format;
        const char* extension;
        const char* paletteExtension;
    };
    const Row expected[] = {
        {PictureFormat::Raw, ".kiv", ".pal"},  {PictureFormat::Bmp, ".bmp", ".bmp"},
        {PictureFormat::Jpeg, ".jpg", ".jpg"}, {PictureFormat::Gif, ".gif", ".gif"},
        {PictureFormat::Png, ".png", ".png"},  {PictureFormat::Pcx, ".pcx", ".pcx"}};
    ASSERT_EQ(PictureFormats().size(), std::size(expected));
    for (int index = 1; index <= 6; ++index) {
        SCOPED_TRACE(index);
        const PictureFormatEntry* entry = FormatOfFilterIndex(index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->format, expected[index - 1].format);
        EXPECT_STREQ(entry->extension, expected[index - 1].extension);
        EXPECT_STREQ(entry->paletteExtension, expected[index - 1].paletteExtension);
        EXPECT_EQ(&FormatEntry(entry->format), entry);
        EXPECT_NE(entry->open, nullptr);
        EXPECT_NE(entry->save, nullptr);
        EXPECT_NE(entry->savePalette, nullptr);
    }
    EXPECT_EQ(FormatOfFilterIndex(0), nullptr);
    EXPECT_EQ(FormatOfFilterIndex(7), nullptr);
}

// Saved, then opened into a fresh document: the lossless formats give back every index and the
// palette, even where the palette repeats colours; JPEG keeps the size and builds at most 236.
TEST(PictureFormatOperations, EachFormatRoundTripsThroughTheDocument) {
    TempDir dir;
    const Bitmap original = RepeatedColorPicture(37, 23, 5);
    for (PictureFormat format : {PictureFormat::Bmp, PictureFormat::Gif, PictureFormat::Png,
                                 PictureFormat::Pcx, PictureFormat::Jpeg}) {
        const PictureFormatEntry& entry = FormatEntry(format);
        SCOPED_TRACE(entry.name);
        ImageDocument source;
        PutPicture(source, original);
        const QString written =
            SavePicture(source, dir.path(QString("picture%1").arg(entry.name)), format);
        EXPECT_TRUE(written.endsWith(QString::fromLatin1(entry.extension)));
        EXPECT_TRUE(QFileInfo(written).isFile());
        EXPECT_TRUE(source.WorkBitmap() == original) << "saving changed the document";

        ImageDocument loaded;
        ASSERT_NO_THROW(OpenPicture(loaded, written, format));
        EXPECT_EQ(loaded.ImageWidth(), original.width());
        EXPECT_EQ(loaded.ImageHeight(), original.height());
        ASSERT_TRUE(loaded.WorkBitmap().isIndexed());
        EXPECT_EQ(loaded.Pixels(), PixelsOf(loaded.WorkBitmap()));
        for (std::size_t i = 0; i < 256; ++i) {
            EXPECT_EQ(loaded.PaletteEntries()[i].Color >> 24, 0u);
            EXPECT_EQ(loaded.PaletteColors()[i], loaded.PaletteEntries()[i].Color);
            EXPECT_EQ(loaded.WorkBitmap().palette()[i], loaded.PaletteColors()[i]);
        }
        if (format == PictureFormat::Jpeg) {
            const std::set<std::uint8_t> used(loaded.Pixels().begin(), loaded.Pixels().end());
            EXPECT_LE(used.size(), 236u);
        } else {
            ExpectSamePicture(original, loaded.WorkBitmap());
            EXPECT_EQ(loaded.Pixels(), PixelsOf(original));
        }
    }
}

// A true-colour picture is brought to 8 bits as it comes in: the indices and the palette show
// exactly the colours the file holds.
TEST(PictureFormatOperations, TrueColorPicturesComeInIndexedWithTheirOwnColours) {
    TempDir dir;
    Bitmap colours(9, 4, PixelFormat::TrueColor);
    const PackedColor shades[] = {PackColor(250, 10, 10), PackColor(10, 250, 10),
                                  PackColor(10, 10, 250)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) colours.colorRow(y)[x] = shades[(x + y) % 3];
    const QString path = dir.path("colours.png");
    WritePictureFile(path, PictureFormat::Png, colours);

    ImageDocument doc;
    ASSERT_NO_THROW(OpenPicture(doc, path, PictureFormat::Png));
    ASSERT_TRUE(doc.WorkBitmap().isIndexed());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(doc.WorkBitmap().colorAt(x, y), colours.colorRow(y)[x]);
            EXPECT_EQ(doc.PaletteColors()[doc.Pixels()[static_cast<std::size_t>(y) * 9 + x]],
                      colours.colorRow(y)[x]);
        }
}

// A refused or unreadable file changes nothing of the document.
TEST(PictureFormatOperations, RefusedFilesLeaveTheDocumentAsItWas) {
    TempDir dir;
    Bitmap trueColour(6, 6, PixelFormat::TrueColor);
    trueColour.fill(PackColor(1, 2, 3));
    const std::vector<std::uint8_t> png = EncodePng(RandomIndexedPicture(20, 20, 3));
    const struct {
        const char* what;
        PictureFormat format;
        QString path;
        const char* message;  // the start of the message, or empty for any
    } cases[] = {
        {"24-bit BMP", PictureFormat::Bmp, dir.write("deep.bmp", EncodeBmp(trueColour)),
         "Error! Only 8 bit"},
        {"cut PNG", PictureFormat::Png,
         dir.write("cut.png", {png.begin(), png.begin() + static_cast<long>(png.size() / 2)}), ""},
        {"PNG bytes as GIF", PictureFormat::Gif, dir.write("png.gif", png), ""},
        {"PNG bytes as PCX", PictureFormat::Pcx, dir.write("png.pcx", png), ""},
        {"empty JPEG", PictureFormat::Jpeg, dir.write("empty.jpg", {}), ""},
        {"missing file", PictureFormat::Bmp, dir.path("missing.bmp"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageDocument doc;
        PutPicture(doc, RepeatedColorPicture(16, 8, 11));
        doc.PresentImage();
        const DocumentState before = DocumentState::Of(doc);
        try {
            OpenPicture(doc, c.path, c.format);
            ADD_FAILURE() << "the file was taken in";
        } catch (const EditorError& e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromLatin1(c.message))) << e.what();
        }
        before.expectSame(doc);
    }
}

// Cell k of the indexed grid holds index k, the separator lines the entry nearest white, so GIF
// and PCX write the palette without reducing a colour, repeated colours included.
TEST(PaletteGridPictures, GifAndPcxWriteTheGridIndexedWithThePaletteItself) {
    TempDir dir;
    ImageDocument doc;
    Palette palette = RepeatedColorPalette();
    palette[3] = PackColor(250, 250, 250);  // nearest white, since no entry is white itself
    for (auto& c : palette)
        if (c == kWhite) c = PackColor(0, 0, 200);
    doc.InstallPalette(palette);
    const Bitmap grid = PaletteGridIndexed(doc);
    ASSERT_EQ(grid.width(), kPaletteGridSize);
    ASSERT_EQ(grid.height(), kPaletteGridSize);
    for (int y = 0; y < kPaletteGridSize; ++y)
        for (int x = 0; x < kPaletteGridSize; ++x) {
            const int expected = x % 8 == 0 || y % 8 == 0 ? 3 : 16 * (y / 8) + x / 8;
            ASSERT_EQ(grid.indexRow(y)[x], expected) << x << ", " << y;
        }

    const Bitmap gif = ReadPictureFile(
        SavePalettePicture(doc, dir.path("grid"), PictureFormat::Gif), PictureFormat::Gif);
    ExpectSamePicture(grid, gif);
    const Bitmap pcx = ReadPictureFile(
        SavePalettePicture(doc, dir.path("grid"), PictureFormat::Pcx), PictureFormat::Pcx);
    ExpectSamePicture(grid, pcx);
}

// PNG writes the grid in true colour, white lines; BMP without a panel writes the same grid.
TEST(PaletteGridPictures, PngAndBmpWithoutAPanelWriteTheColourGrid) {
    TempDir dir;
    ImageDocument doc;
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, 255 - i, (7 * i) & 0xFF);
    doc.InstallPalette(palette);
    const Bitmap png = ReadPictureFile(
        SavePalettePicture(doc, dir.path("grid"), PictureFormat::Png), PictureFormat::Png);
    ASSERT_EQ(png.width(), kPaletteGridSize);
    ASSERT_EQ(png.height(), kPaletteGridSize);
    for (int y = 0; y < kPaletteGridSize; ++y)
        for (int x = 0; x < kPaletteGridSize; ++x) {
            const PackedColor expected =
                x % 8 == 0 || y % 8 == 0 ? kWhite : palette[16 * (y / 8) + x / 8];
            ASSERT_EQ(png.colorAt(x, y), expected) << x << ", " << y;
        }
    const QImage bmp(SavePalettePicture(doc, dir.path("grid"), PictureFormat::Bmp));
    ASSERT_EQ(bmp.size(), QSize(kPaletteGridSize, kPaletteGridSize));
    EXPECT_EQ(bmp.pixel(9, 1), qRgb(1, 254, 7));
}

TEST(DroppedFileTable, ThePathIsSearchedWholeInTableOrder) {
    using Kind = DroppedFileReader::Kind;
    const struct {
        const char* path;
        Kind kind;
        PictureFormat format;
    } cases[] = {
        {"/p/a.kiv", Kind::Picture, PictureFormat::Raw},
        {"/p/a.RAW", Kind::Picture, PictureFormat::Raw},
        {"/p/holiday.bmp.old/a.png", Kind::Picture, PictureFormat::Bmp},
        {"/p/A.PCX", Kind::Picture, PictureFormat::Pcx},
        {"/p/a.png.gif", Kind::Picture, PictureFormat::Png},
        {"/p/a.Gif", Kind::Picture, PictureFormat::Gif},
        {"/p/a.JPEG", Kind::Picture, PictureFormat::Jpeg},
        {"/p/a.jpg", Kind::Picture, PictureFormat::Jpeg},
        {"/p/colours.pal", Kind::Palette, PictureFormat::Raw},
        {"/p/x.kiv.d/colours.pal", Kind::Picture, PictureFormat::Raw},
        {"/p/notes.txt", Kind::Unknown, PictureFormat::Raw},
        {"", Kind::Unknown, PictureFormat::Raw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const DroppedFileReader reader = ReaderForDroppedPath(QString::fromLatin1(c.path));
        EXPECT_EQ(reader.kind, c.kind);
        if (c.kind == Kind::Picture) {
            EXPECT_EQ(reader.format, c.format);
        }
    }
}
