// The name the user types in a save or open dialog chooses the format when its extension names
// one; the dialog's filter chooses otherwise. Through the real menu items, the dialogs answered.

#include <QAction>
#include <algorithm>
#include <filesystem>

#include "formats/picture_codecs.h"
#include "main_window_fixture.h"
#include "support/palette_bytes.h"
#include "support/random_pictures.h"
#include "widgets/std_text.h"

using namespace quarn;

namespace {

constexpr int kRawFilter = 1;
constexpr int kPngFilter = 5;

// The first bytes each format's files start with.
std::vector<std::uint8_t> MagicOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png:
            return {0x89, 'P', 'N', 'G'};
        case PictureFormat::Gif:
            return {'G', 'I', 'F', '8'};
        case PictureFormat::Bmp:
            return {'B', 'M'};
        case PictureFormat::Pcx:
            return {0x0A};
        case PictureFormat::Jpeg:
            return {0xFF, 0xD8, 0xFF};
        case PictureFormat::Raw:
            break;
    }
    return {};
}

// The picture's indices row by row.
std::vector<std::uint8_t> PixelsOf(const Bitmap& picture) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < picture.height(); ++y)
        out.insert(out.end(), picture.indexRow(y), picture.indexRow(y) + picture.width());
    return out;
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

// Typing "x.png" with the raw filter selected writes a PNG, for each format, and the file reads
// back through our own reader with the picture's size and (lossless formats) every index.
TEST_F(MainWindowTest, SaveImageWritesTheFormatTheTypedExtensionNames) {
    LoadThroughMenu(WriteRawFile("source.kiv", 64000, 11));
    const struct {
        const char* name;
        PictureFormat format;
    } cases[] = {{"x.png", PictureFormat::Png},  {"x.gif", PictureFormat::Gif},
                 {"x.bmp", PictureFormat::Bmp},  {"x.pcx", PictureFormat::Pcx},
                 {"x.jpg", PictureFormat::Jpeg}, {"X.PNG", PictureFormat::Png}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path(c.name);
        // No question about raw rows: nothing raw is written.
        SaveThroughMenu(path, kRawFilter);
        EXPECT_TRUE(doc.ImageSaved());
        const std::vector<std::uint8_t> bytes = ReadBytes(path);
        EXPECT_TRUE(StartsWith(bytes, MagicOf(c.format)));
        EXPECT_NE(bytes.size(), 64000u);
        const Bitmap back = ReadPictureFile(path, c.format);
        EXPECT_EQ(back.width(), 320);
        EXPECT_EQ(back.height(), 200);
        if (c.format != PictureFormat::Jpeg) {
            EXPECT_EQ(PixelsOf(back), doc.Pixels());
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".kiv"));
    }
}

// "x.kiv" under the PNG filter is a raw file, byte for byte; a name without an extension takes the
// selected filter's format and extension.
TEST_F(MainWindowTest, SaveImageFallsBackToTheFilterOnlyWithoutANamingExtension) {
    const auto original = RandomBytes(64000, 12);
    LoadThroughMenu(dir.write("source.kiv", original));
    SaveThroughMenu(dir.path("x.kiv"), kPngFilter);
    EXPECT_EQ(ReadBytes(dir.path("x.kiv")), original);

    SaveThroughMenu(dir.path("plain"), kPngFilter);
    EXPECT_FALSE(std::filesystem::exists(dir.path("plain")));
    const std::vector<std::uint8_t> png = ReadBytes(dir.path("plain.png"));
    EXPECT_TRUE(StartsWith(png, MagicOf(PictureFormat::Png)));
    EXPECT_EQ(PixelsOf(ReadPictureFile(dir.path("plain.png"), PictureFormat::Png)), original);

    SaveThroughMenu(dir.path("plain"), kRawFilter);
    EXPECT_EQ(ReadBytes(dir.path("plain.kiv")), original);
}

// Load image of a PNG with the raw filter selected reads the PNG, instead of refusing it as a raw
// file of the wrong size.
TEST_F(MainWindowTest, LoadImageReadsTheFormatTheTypedExtensionNames) {
    const Bitmap picture = RandomIndexedPicture(33, 17, 5);
    const std::string path = dir.path("x.png");
    WritePictureFile(path, PictureFormat::Png, picture);
    LoadThroughMenu(path, kRawFilter);
    EXPECT_EQ(doc.ImageWidth(), 33);
    EXPECT_EQ(doc.ImageHeight(), 17);
    EXPECT_EQ(doc.Pixels(), PixelsOf(picture));
    EXPECT_EQ(doc.WorkBitmap().palette(), picture.palette());
}

// Both Save palette commands: ".pal" typed under the PNG filter writes the 768-byte palette file;
// ".png" typed under the palette-file filter writes a PNG of the palette's grid.
TEST_F(MainWindowTest, BothSavePaletteCommandsWriteTheFormatTheTypedExtensionNames) {
    Palette grey{};
    for (int i = 0; i < 256; ++i) grey[i] = PackColor(i, i, i);
    doc.InstallPalette(grey);
    for (QAction* command :
         {ActionOf(*window, "Savepalette1"), window->Palettes().Exportpalette1()}) {
        SCOPED_TRACE(command->objectName().toStdString());
        command->setEnabled(true);
        const std::string name = ToStdString(command->objectName());
        const std::string pal = dir.path(name + ".pal");
        prompts.expectSave(pal, kPngFilter);
        command->trigger();
        EXPECT_EQ(ReadBytes(pal), FileBytesOf(grey));
        EXPECT_FALSE(std::filesystem::exists(pal + ".png"));

        const std::string png = dir.path(name + ".PNG");
        prompts.expectSave(png, 1);
        command->trigger();
        EXPECT_TRUE(StartsWith(ReadBytes(png), MagicOf(PictureFormat::Png)));
        EXPECT_EQ(ReadPictureFile(png, PictureFormat::Png).width(), 128);
    }
}
