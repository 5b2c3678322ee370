// The format table and the document's open and save operations for every format.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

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
#include "screen/screen_view.h"
#include "support/temp_dir.h"

using namespace quarn;
using ::testing::StartsWith;

namespace {

// The little-endian number of `bytes` bytes at `at`.
std::uint32_t LittleEndianAt(const std::vector<std::uint8_t>& file, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | file[at + static_cast<std::size_t>(i)];
    return value;
}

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
    UnsetBytes pixels;
    int width;
    int height;
    Bitmap work;
    Bitmap view;
    std::array<PaletteEntry, 256> entries;
    Palette colors;

    static DocumentState Of(const ScreenView& screen) {
        const ImageDocument& doc = screen.document();
        return {doc.Pixels(),      doc.ImageWidth(),     doc.ImageHeight(),  doc.WorkBitmap(),
                screen.ViewBitmap, doc.PaletteEntries(), doc.PaletteColors()};
    }
    void expectSame(const ScreenView& screen) const {
        const ImageDocument& doc = screen.document();
        EXPECT_EQ(doc.Pixels(), pixels);
        EXPECT_EQ(doc.ImageWidth(), width);
        EXPECT_EQ(doc.ImageHeight(), height);
        EXPECT_TRUE(doc.WorkBitmap() == work);
        EXPECT_TRUE(screen.ViewBitmap == view);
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
        // Save palette's first filter is the palette file, the others pictures of its grid.
        EXPECT_EQ(entry->savedPalette,
                  index == 1 ? SavedPaletteForm::PaletteFile : SavedPaletteForm::GridPicture);
    }
    EXPECT_EQ(FormatOfFilterIndex(0), nullptr);
    EXPECT_EQ(FormatOfFilterIndex(7), nullptr);
}

// What a dialog's answer means: the typed extension when it names exactly one format of that use,
// else the filter; a name to save without an extension takes the filter's.
TEST(PictureFormatTable, TheTypedExtensionChoosesTheFormatElseTheFilter) {
    using F = PictureFormat;
    using U = DialogUse;
    struct Case {
        U use;
        const char* typed;
        int filterIndex;
        F format;
        const char* path;
        bool byExtension;
    };
    const Case cases[] = {
        // Pictures saved: every extension of every format, in any case, under the raw filter.
        {U::SavePicture, "/d/x.png", 1, F::Png, "/d/x.png", true},
        {U::SavePicture, "/d/x.GIF", 1, F::Gif, "/d/x.GIF", true},
        {U::SavePicture, "/d/x.bmp", 1, F::Bmp, "/d/x.bmp", true},
        {U::SavePicture, "/d/x.Pcx", 1, F::Pcx, "/d/x.Pcx", true},
        {U::SavePicture, "/d/x.jpg", 1, F::Jpeg, "/d/x.jpg", true},
        {U::SavePicture, "/d/x.JPEG", 1, F::Jpeg, "/d/x.JPEG", true},
        {U::SavePicture, "/d/x.kiv", 5, F::Raw, "/d/x.kiv", true},
        {U::SavePicture, "/d/x.RAW", 2, F::Raw, "/d/x.RAW", true},
        // No extension, or one that names no format: the filter's format, its extension added
        // only where there is none.
        {U::SavePicture, "/d/x", 5, F::Png, "/d/x.png", false},
        {U::SavePicture, "/d/x", 1, F::Raw, "/d/x.kiv", false},
        {U::SavePicture, "/d/x.abc", 4, F::Gif, "/d/x.abc", false},
        {U::SavePicture, "/d/x.pal", 1, F::Raw, "/d/x.pal", false},
        {U::SavePicture, "/d.png/x", 3, F::Jpeg, "/d.png/x.jpg", false},
        // Opening: the same choice, the name never completed.
        {U::OpenPicture, "/d/x.png", 1, F::Png, "/d/x.png", true},
        {U::OpenPicture, "/d/x.kiv", 6, F::Raw, "/d/x.kiv", true},
        {U::OpenPicture, "/d/x", 2, F::Bmp, "/d/x", false},
        // Palettes: ".pal" is the palette file, the picture formats their grids; ".kiv" and
        // ".raw" are no palette format, so the filter decides.
        {U::SavePalette, "/d/x.pal", 5, F::Raw, "/d/x.pal", true},
        {U::SavePalette, "/d/x.PNG", 1, F::Png, "/d/x.PNG", true},
        {U::SavePalette, "/d/x.jpeg", 1, F::Jpeg, "/d/x.jpeg", true},
        {U::SavePalette, "/d/x", 1, F::Raw, "/d/x.pal", false},
        {U::SavePalette, "/d/x", 4, F::Gif, "/d/x.gif", false},
        {U::SavePalette, "/d/x.kiv", 2, F::Bmp, "/d/x.kiv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " filter " + std::to_string(c.filterIndex) + " use " +
                     std::to_string(static_cast<int>(c.use)));
        const DialogTarget target =
            TargetOfDialogAnswer(c.use, std::string(c.typed), c.filterIndex);
        ASSERT_NE(target.entry, nullptr);
        EXPECT_EQ(target.entry->format, c.format);
        EXPECT_EQ(target.path, std::string(c.path));
        EXPECT_EQ(target.byExtension, c.byExtension);
    }
    // A filter index that names nothing still yields to a typed extension, and gives nothing
    // without one.
    EXPECT_EQ(TargetOfDialogAnswer(U::SavePicture, "x.png", 9).entry, &FormatEntry(F::Png));
    EXPECT_EQ(TargetOfDialogAnswer(U::SavePicture, "x", 9).entry, nullptr);
}

// A name that ends with the format's second extension is written as it is: "x.jpeg" is not
// completed to "x.jpeg.jpg".
TEST(PictureFormatOperations, ANameWithTheFormatsOwnLongExtensionIsKept) {
    TempDir dir;
    ImageDocument source;
    PutPicture(source, RepeatedColorPicture(8, 8, 3));
    EXPECT_EQ(SavePicture(source, dir.path("x.jpeg"), PictureFormat::Jpeg), dir.path("x.jpeg"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path("x.jpeg")));
    EXPECT_EQ(SavePicture(source, dir.path("y"), PictureFormat::Jpeg), dir.path("y.jpg"));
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
        const std::string written =
            SavePicture(source, dir.path(std::string("picture") + entry.name), format);
        EXPECT_TRUE(written.ends_with(entry.extension));
        EXPECT_TRUE(std::filesystem::is_regular_file(written));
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
    const std::string path = dir.path("colours.png");
    WritePictureFile(path, PictureFormat::Png, colours);

    ImageDocument doc;
    ScreenView screen{doc};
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
        std::string path;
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
        ScreenView screen{doc};
        PutPicture(doc, RepeatedColorPicture(16, 8, 11));
        screen.PresentImage();
        const DocumentState before = DocumentState::Of(screen);
        try {
            OpenPicture(doc, c.path, c.format);
            ADD_FAILURE() << "the file was taken in";
        } catch (const EditorError& e) {
            EXPECT_THAT(e.message(), StartsWith(c.message));
        }
        before.expectSame(screen);
    }
}

// A picture taken into the document is held there once: the decoded bitmap's storage becomes the
// document's picture, indexed or brought to indices, and no second copy of it is made.
TEST(DocumentPictures, ThePictureTakenInIsTheDecodedOneItself) {
    const Bitmap original = RandomIndexedPicture(64, 48, 1);
    Bitmap decoded =
        CodecOf(PictureFormat::Bmp).decode(CodecOf(PictureFormat::Bmp).encode(original));
    const std::uint8_t* storage = decoded.indexRow(0);
    ImageDocument doc;
    TakeInPicture(doc, std::move(decoded));
    ExpectSamePicture(original, doc.WorkBitmap());
    EXPECT_EQ(doc.WorkBitmap().indexRow(0), storage) << "the decoded storage itself";
    EXPECT_EQ(doc.Pixels().data(), storage) << "the indices are the picture's own";

    Bitmap trueColour(64, 20, PixelFormat::TrueColor);
    trueColour.fill(PackColor(10, 200, 30));
    TakeInPicture(doc, std::move(trueColour));
    EXPECT_TRUE(doc.WorkBitmap().isIndexed()) << "brought to the palette's indices";
    EXPECT_EQ(doc.Pixels().size(), 64u * 20u);
}

// Cell k of the indexed grid holds index k, the separator lines the entry nearest white, so GIF
// and PCX write the palette without reducing a colour, repeated colours included.
TEST(PaletteGridPictures, GifAndPcxWriteTheGridIndexedWithThePaletteItself) {
    TempDir dir;
    ImageDocument doc;
    ScreenView screen{doc};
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
    ScreenView screen{doc};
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
    // Our BMP reader takes 8-bit pictures only: the 24-bit file is read here by hand.
    const std::vector<std::uint8_t> bmp =
        ReadBytes(SavePalettePicture(doc, dir.path("grid"), PictureFormat::Bmp));
    ASSERT_GE(bmp.size(), 54u);
    ASSERT_EQ(LittleEndianAt(bmp, 18, 4), static_cast<std::uint32_t>(kPaletteGridSize));
    ASSERT_EQ(LittleEndianAt(bmp, 22, 4), static_cast<std::uint32_t>(kPaletteGridSize));
    ASSERT_EQ(LittleEndianAt(bmp, 28, 2), 24u);
    const std::size_t pixels = LittleEndianAt(bmp, 10, 4);
    const std::size_t stride = (3 * kPaletteGridSize + 3) / 4 * 4;
    ASSERT_EQ(bmp.size(), pixels + stride * kPaletteGridSize);
    // Rows from the bottom, blue, green, red.
    const auto colourAt = [&](int x, int y) {
        const std::uint8_t* p = &bmp[pixels + stride * (kPaletteGridSize - 1 - y) + 3 * x];
        return PackColor(p[2], p[1], p[0]);
    };
    EXPECT_EQ(colourAt(9, 1), PackColor(1, 254, 7));
    for (int y = 0; y < kPaletteGridSize; ++y)
        for (int x = 0; x < kPaletteGridSize; ++x)
            ASSERT_EQ(colourAt(x, y), png.colorAt(x, y)) << x << ", " << y;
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
        const DroppedFileReader reader = ReaderForDroppedPath(std::string(c.path));
        EXPECT_EQ(reader.kind, c.kind);
        if (c.kind == Kind::Picture) {
            EXPECT_EQ(reader.format, c.format);
        }
    }
}
