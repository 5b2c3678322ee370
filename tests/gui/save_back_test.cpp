// File > Save writes the picture back to the file it came from, in that file's format and layout,
// with no dialog; Save image is the save-as command and opens on the current file. A picture one
// pixel edited by a real stroke comes back from its file differing in that pixel alone.

#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "dialogs/raw_layout_dialog.h"
#include "formats/picture_codecs.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "ui/raw_import_commands.h"
#include "widgets/std_text.h"

using namespace quarn;

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr QPoint kPainted{7, 5};
constexpr int kPaintedIndex = 9;

// Index (x * 3 + y * 5) % 16 everywhere but never 9 (the index painted), under 16 distinct
// entries with entry 3 transparent: a file whose palette length and transparent index a save must
// keep.
Bitmap SixteenColourPicture() {
    Bitmap picture(kWidth, kHeight, PixelFormat::Indexed8);
    Palette palette{};
    for (int i = 0; i < 16; ++i) palette[i] = PackColor(i * 16, 255 - i * 16, i * 5);
    picture.setPalette(palette);
    picture.setPaletteExtent({16, 3, {}});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int index = (x * 3 + y * 5) % 16;
            picture.indexRow(y)[x] = static_cast<std::uint8_t>(index == kPaintedIndex ? 1 : index);
        }
    return picture;
}

class SaveBackTest : public MainWindowTest {
protected:
    // One pixel of entry 9 drawn by a real drag of the Line tool at 1X one pixel to the right (a
    // line leaves out its end point).
    void PaintOnePixel() {
        doc.Tools.CurrentColorIndex = kPaintedIndex;
        window->ShowDocumentState();
        QTest::mouseClick(window->findChild<QWidget*>("LineButton"), Qt::LeftButton);
        doc.Tools.PenSize = 1;  // the thinnest line of the tool options
        const UnsetBytes before = doc.Pixels();
        const QPoint end = kPainted + QPoint(1, 0);
        QTest::mousePress(window->Image1(), Qt::LeftButton, {}, kPainted);
        QTest::mouseMove(window->Image1(), end);
        QTest::mouseRelease(window->Image1(), Qt::LeftButton, {}, end);
        const UnsetBytes after = doc.Pixels();
        int changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i) changed += before[i] != after[i];
        ASSERT_EQ(changed, 1);
        ASSERT_EQ(after[kPainted.y() * kWidth + kPainted.x()], kPaintedIndex);
        ASSERT_FALSE(doc.ImageSaved());
    }
    // Ctrl+S on the window, with no prompt expected: the script fails on any dialog.
    void PressSave() {
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const std::size_t promptsBefore = prompts.calls().size();
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(prompts.calls().size(), promptsBefore) << "Save showed a prompt";
    }
};

// A PNG, a GIF, a BMP and a PCX: read back, the saved file is the original with the one pixel
// changed, palette, palette length and transparent index as they were (where the format keeps
// them).
TEST_F(SaveBackTest, CtrlSWritesAnIndexedPictureBackInItsOwnFormatWithNoDialog) {
    struct Case {
        const char* name;
        PictureFormat format;
        int filterIndex;
    };
    for (const Case c :
         {Case{"sheet.png", PictureFormat::Png, 5}, Case{"sheet.gif", PictureFormat::Gif, 4},
          Case{"sheet.bmp", PictureFormat::Bmp, 2}, Case{"sheet.pcx", PictureFormat::Pcx, 6}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.path(c.name);
        WritePictureFile(path, c.format, SixteenColourPicture());
        const Bitmap original = ReadPictureFile(path, c.format);
        LoadThroughMenu(path, c.filterIndex);
        ASSERT_EQ(doc.ImageWidth(), kWidth);
        PaintOnePixel();
        PressSave();
        EXPECT_TRUE(doc.ImageSaved());
        EXPECT_EQ(doc.CurrentFile, path);

        Bitmap expected = original;
        expected.indexRow(kPainted.y())[kPainted.x()] = kPaintedIndex;
        const Bitmap saved = ReadPictureFile(path, c.format);
        EXPECT_EQ(saved, expected);
    }
}

// A raw import with a header and trailing bytes goes back in its layout: the file differs from the
// original in the one byte of the pixel.
TEST_F(SaveBackTest, CtrlSWritesARawImportBackInItsLayoutDifferingInOneByte) {
    std::vector<std::uint8_t> file{'H', 'D', 'R', 0, 1, 2};
    for (int i = 0; i < kWidth * kHeight; ++i) file.push_back(static_cast<std::uint8_t>(i % 7));
    for (std::uint8_t tail : {0xEE, 0xDD, 0xCC}) file.push_back(tail);
    const std::string path = dir.write("level.dat", file);
    prompts.expectOpen(path, 1);
    {
        ModalAnswerer answerer([](QWidget* modal) {
            auto* dialog = qobject_cast<RawLayoutDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->WidthBox->setValue(kWidth);
            dialog->HeightBox->setValue(kHeight);
            dialog->HeaderBox->setValue(6);
            dialog->PaddingBox->setValue(0);
            QTest::keyClick(dialog->WidthBox, Qt::Key_Return);
        });
        ActionOf(*window, "ImportRaw1")->trigger();
    }
    ASSERT_EQ(doc.ImageWidth(), kWidth);
    PaintOnePixel();
    PressSave();
    EXPECT_TRUE(doc.ImageSaved());

    std::vector<std::uint8_t> expected = file;
    expected[6 + kPainted.y() * kWidth + kPainted.x()] = kPaintedIndex;
    EXPECT_EQ(ReadBytes(path), expected);
}

// Where there is no file to write back to, or its format cannot hold the picture as it is (a
// JPEG), Save asks for a name as Save image does. Save image opens on the current file: its name
// and its format's filter.
TEST_F(SaveBackTest, WithoutAFileOrForAJpegSaveAsksAndSaveImageOpensOnTheCurrentFile) {
    PutPicture(kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight, 4));
    PaintOnePixel();
    prompts.expectSave(dir.path("new.png"), 5);
    ActionOf(*window, "Save1")->trigger();
    EXPECT_TRUE(doc.ImageSaved());
    EXPECT_EQ(doc.CurrentFile, dir.path("new.png"));

    const std::string jpeg = dir.path("photo.jpg");
    WritePictureFile(jpeg, PictureFormat::Jpeg, SixteenColourPicture());
    LoadThroughMenu(jpeg, 3);
    PaintOnePixel();
    const auto before = ReadBytes(jpeg);
    prompts.expectSave(dir.path("photo.png"), 5);
    ActionOf(*window, "Save1")->trigger();
    ASSERT_FALSE(prompts.calls().empty());
    EXPECT_EQ(prompts.calls().back().stateBefore.FileName, ToQString(jpeg));
    EXPECT_EQ(prompts.calls().back().stateBefore.FilterIndex, 3);
    EXPECT_EQ(ReadBytes(jpeg), before) << "the JPEG was not written over";

    // Save image on a picture with a file: the dialog starts on that file and its format.
    prompts.expectSaveCancel();
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_EQ(prompts.calls().back().stateBefore.FileName, ToQString(dir.path("photo.png")));
    EXPECT_EQ(prompts.calls().back().stateBefore.FilterIndex, 5);
}

// A save refused by the folder (one that cannot be written) leaves the next dialog on the last
// file that worked, not in the folder that failed.
TEST_F(SaveBackTest, AfterARefusedSaveTheNextDialogOpensWhereSavingLastWorked) {
    PutPicture(kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight, 4));
    const std::string good = dir.path("good.png");
    prompts.expectSave(good, 5);
    ActionOf(*window, "Saveas1")->trigger();
    ASSERT_TRUE(doc.ImageSaved());
    // Another picture, with no file of its own.
    ActionOf(*window, "Closeimage1")->trigger();
    PutPicture(kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight, 5));
    ASSERT_TRUE(doc.CurrentFile.empty());

    const std::string refused = dir.path("no-such-folder/picture.png");
    prompts.expectSave(refused, 5);
    prompts.expectAnyMessage();
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_FALSE(std::filesystem::exists(refused));

    prompts.expectSaveCancel();
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_EQ(prompts.calls().back().stateBefore.FileName, ToQString(good));
}

}  // namespace
