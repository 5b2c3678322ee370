// File > Import raw picture... driven for real: the file dialog from a script, the "Raw layout"
// dialog on its own controls, then Save image writing the file back in its layout.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <filesystem>

#include "dialogs/raw_layout_dialog.h"
#include "dialogs/raw_layout_preview.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "operations/resize.h"
#include "ui/raw_import_commands.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

// A game picture: width and height as little-endian 16-bit numbers, then the rows.
std::vector<std::uint8_t> GamePicture(int width, int height, unsigned seed) {
    std::vector<std::uint8_t> bytes{
        static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>(width >> 8),
        static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8)};
    const auto pixels = RandomBytes(static_cast<std::size_t>(width) * height, seed);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

class RawImportWindowTest : public MainWindowTest {
protected:
    RawLayoutDialog& Dialog() { return *window->RawImport().LayoutDialog(); }

    // Import raw picture... for path, the layout dialog handled by answer.
    void Import(const std::string& path, std::function<void(RawLayoutDialog&)> answer) {
        prompts.expectOpen(path, 1);
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<RawLayoutDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
            answer(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        ActionOf(*window, "ImportRaw1")->trigger();
    }
};

TEST_F(RawImportWindowTest, EnterTakesTheHeaderGuessAndSaveWritesTheFileBackByteExact) {
    InstallGreyPalette();
    const std::vector<std::uint8_t> original = GamePicture(800, 600, 11);
    ASSERT_EQ(original.size(), 480004u);
    const std::string path = dir.write("sprite.dat", original);
    Import(path, [&original](RawLayoutDialog& dialog) {
        EXPECT_EQ(dialog.WidthBox->value(), 800);
        EXPECT_EQ(dialog.HeightBox->value(), 600);
        EXPECT_EQ(dialog.HeaderBox->value(), 4);
        EXPECT_EQ(dialog.PaddingBox->value(), 0);
        EXPECT_EQ(dialog.GuessList->item(0)->text(), "800x600+4");
        EXPECT_TRUE(dialog.TrailingLabel->text().contains("0"));
        EXPECT_TRUE(dialog.OkButton->isDefault());
        // The preview shows the picture under the palette in force, at the preview's size.
        ASSERT_EQ(dialog.PreviewPicture().width(), 252);
        EXPECT_EQ(dialog.PreviewPicture().height(), 189);
        EXPECT_EQ(dialog.PreviewPicture().colorAt(0, 0),
                  PackColor(original[4], original[4], original[4]));
        QTest::keyClick(dialog.HeightBox, Qt::Key_Return);
    });
    ASSERT_EQ(doc.ImageWidth(), 800);
    ASSERT_EQ(doc.ImageHeight(), 600);
    EXPECT_TRUE(std::equal(doc.Pixels().begin(), doc.Pixels().end(), original.begin() + 4));
    EXPECT_EQ(Screen().ViewBitmap.colorAt(0, 0), PackColor(original[4], original[4], original[4]));
    EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
    EXPECT_TRUE(doc.ImageSaved());

    // Saved under its own extension with the raw filter: the same bytes.
    SaveThroughMenu(dir.path("copy.dat"), 1);
    EXPECT_EQ(ReadBytes(dir.path("copy.dat")), original);
}

TEST_F(RawImportWindowTest, TypedFieldsChangeThePreviewAndALayoutThatDoesNotFitDisablesOk) {
    const std::string path = dir.write("block.bin", RandomBytes(64 * 48 + 10, 4));
    Import(path, [](RawLayoutDialog& dialog) {
        dialog.WidthBox->setValue(64);
        dialog.HeightBox->setValue(48);
        dialog.HeaderBox->setValue(6);
        dialog.PaddingBox->setValue(0);
        EXPECT_TRUE(dialog.OkButton->isEnabled());
        // A small picture is shown enlarged: 64 x 48 fills the preview's width.
        EXPECT_EQ(dialog.PreviewPicture().width(), 252);
        EXPECT_EQ(dialog.PreviewPicture().height(), 189);
        EXPECT_EQ(dialog.TrailingLabel->text(), "Trailing bytes: 4 (kept)");
        dialog.HeightBox->setValue(49);
        EXPECT_FALSE(dialog.OkButton->isEnabled());
        EXPECT_FALSE(dialog.ProblemLabel->text().isEmpty());
        EXPECT_TRUE(dialog.PreviewPicture().isEmpty());
        dialog.HeightBox->setValue(48);
        QTest::mouseClick(dialog.OkButton, Qt::LeftButton);
    });
    EXPECT_EQ(doc.ImageWidth(), 64);
    ASSERT_TRUE(doc.Origin.RawSource.has_value());
    EXPECT_EQ(doc.Origin.RawSource->layout, (RawLayout{64, 48, 6, 0}));
    EXPECT_EQ(doc.Origin.RawSource->trailing.size(), 4u);
}

// The guesses' list holds the keyboard when the dialog opens: Down chooses the second guess and
// the fields and preview follow at once, Enter takes it, Escape cancels.
TEST_F(RawImportWindowTest, DownThenEnterTakesTheSecondGuessAndEscapeCancels) {
    const auto original = GamePicture(800, 600, 11);
    const std::string path = dir.write("sprite.dat", original);
    RawLayout second;
    Import(path, [&second](RawLayoutDialog& dialog) {
        ASSERT_GE(dialog.GuessList->count(), 2);
        EXPECT_EQ(dialog.focusWidget(), dialog.GuessList);
        EXPECT_EQ(dialog.GuessList->currentRow(), 0);
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Down);
        EXPECT_EQ(dialog.GuessList->currentRow(), 1);
        second = dialog.FieldLayout();
        EXPECT_EQ(dialog.GuessList->item(1)->text(), ToQString(RawLayoutText(second)));
        EXPECT_NE(second, (RawLayout{800, 600, 4, 0}));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(doc.Origin.RawSource.has_value());
    EXPECT_EQ(doc.Origin.RawSource->layout, second);
    EXPECT_EQ(doc.ImageWidth(), second.width);

    PutPicture(320, 200, RandomBytes(64000, 2));
    const UnsetBytes before = doc.Pixels();
    Import(path, [](RawLayoutDialog& dialog) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Down);
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(doc.ImageWidth(), 320);
    EXPECT_EQ(doc.Pixels(), before);
}

TEST_F(RawImportWindowTest, CancelLeavesThePictureAsItWas) {
    PutPicture(320, 200, RandomBytes(64000, 2));
    const UnsetBytes before = doc.Pixels();
    Import(dir.write("game.dat", GamePicture(40, 30, 3)),
           [](RawLayoutDialog& dialog) { QTest::mouseClick(dialog.CancelButton, Qt::LeftButton); });
    EXPECT_EQ(doc.Pixels(), before);
    EXPECT_FALSE(doc.Origin.RawSource.has_value());
}

TEST_F(RawImportWindowTest, UnsavedChangesAreAskedAboutFirst) {
    PutPicture(320, 200, RandomBytes(64000, 2));
    doc.MarkEdited();
    const UnsetBytes before = doc.Pixels();
    prompts.expectClosingQuestion(Prompts::Answer::Cancel);
    ActionOf(*window, "ImportRaw1")->trigger();
    EXPECT_EQ(doc.Pixels(), before);

    prompts.expectClosingQuestion(Prompts::Answer::No);
    Import(dir.write("game.dat", GamePicture(40, 30, 3)),
           [](RawLayoutDialog& dialog) { QTest::keyClick(dialog.OkButton, Qt::Key_Return); });
    EXPECT_EQ(doc.ImageWidth(), 40);
}

TEST_F(RawImportWindowTest, ANewSizeIsAskedAboutBeforeTheOldHeaderIsWritten) {
    const auto original = GamePicture(40, 30, 5);
    Import(dir.write("game.dat", original),
           [](RawLayoutDialog& dialog) { QTest::keyClick(dialog.WidthBox, Qt::Key_Enter); });
    ASSERT_EQ(doc.ImageWidth(), 40);
    ASSERT_TRUE(ResizeNearest(doc, 20, 30));

    prompts.expectSave(dir.path("small.dat"), 1);
    prompts.expectQuestion("Save image", "imported as 40 x 30", Prompts::Answer::No);
    ActionOf(*window, "Saveas1")->trigger();
    EXPECT_FALSE(std::filesystem::exists(dir.path("small.dat")));

    prompts.expectSave(dir.path("small.dat"), 1);
    prompts.expectQuestion("Save image", "now 20 x 30", Prompts::Answer::Yes);
    ActionOf(*window, "Saveas1")->trigger();
    const auto written = ReadBytes(dir.path("small.dat"));
    ASSERT_EQ(written.size(), 4 + 20 * 30u);
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 4, written.begin()));
}

// A quarter turn of a raw import that is not square swaps its size: the save asks before the old
// header goes in front of the new size, as after Resize; a half turn keeps the size and asks
// nothing. Either way the header is written back as it was and the rows are the turned picture.
TEST_F(RawImportWindowTest, AQuarterTurnAsksBeforeTheOldHeaderIsWrittenAHalfTurnDoesNot) {
    const auto original = GamePicture(40, 30, 6);
    Import(dir.write("game.dat", original),
           [](RawLayoutDialog& dialog) { QTest::keyClick(dialog.WidthBox, Qt::Key_Enter); });
    ASSERT_EQ(doc.ImageWidth(), 40);
    const auto at = [&](int x, int y) {
        return original[4 + static_cast<std::size_t>(y) * 40 + x];
    };

    ActionOf(*window, "Rotate1801")->trigger();
    prompts.expectSave(dir.path("half.dat"), 1);
    ActionOf(*window, "Saveas1")->trigger();
    auto written = ReadBytes(dir.path("half.dat"));
    ASSERT_EQ(written.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 4, written.begin()));
    EXPECT_EQ(written[4], at(39, 29));

    ActionOf(*window, "RotateRight1")->trigger();  // of the half-turned picture: a left turn
    ASSERT_EQ(doc.ImageWidth(), 30);
    ASSERT_EQ(doc.ImageHeight(), 40);
    prompts.expectSave(dir.path("turned.dat"), 1);
    prompts.expectQuestion("Save image", "now 30 x 40", Prompts::Answer::Yes);
    ActionOf(*window, "Saveas1")->trigger();
    written = ReadBytes(dir.path("turned.dat"));
    ASSERT_EQ(written.size(), 4 + 30 * 40u);
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 4, written.begin()));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(written[4 + static_cast<std::size_t>(y) * 30 + x], at(39 - y, x))
                << x << ", " << y;
}

}  // namespace

// The preview samples the rows and columns it shows, read straight through the layout: header and
// padding skipped, each preview pixel the picture pixel at its block's top-left corner.
TEST(RawLayoutPreview, EachPreviewPixelIsThePicturePixelAtItsBlocksCorner) {
    struct Case {
        RawLayout layout;
        PreviewSize size;
    };
    const Case cases[] = {
        {{40, 30, 0, 0}, {252, 189}},    // enlarged: every picture pixel shows
        {{800, 600, 4, 0}, {252, 189}},  // reduced, after a header
        {{300, 20, 7, 3}, {252, 17}},    // padding after every row
        {{5, 900, 2, 1}, {1, 252}},      // tall and narrow
    };
    Palette grey{};
    for (int i = 0; i < 256; ++i) grey[static_cast<std::size_t>(i)] = PackColor(i, i, i);
    for (const Case& c : cases) {
        SCOPED_TRACE(RawLayoutText(c.layout));
        const RawLayout& l = c.layout;
        ASSERT_EQ(FitPreview(l.width, l.height, 252).width, c.size.width);
        ASSERT_EQ(FitPreview(l.width, l.height, 252).height, c.size.height);
        const auto file = RandomBytes(static_cast<std::size_t>(LayoutBytes(l)) + 5, 3);
        const Bitmap picture = ReadRawLayout(file, l).picture;
        const Bitmap preview = SampleRawLayout(file, l, c.size, grey);
        ASSERT_EQ(preview.width(), c.size.width);
        ASSERT_EQ(preview.height(), c.size.height);
        EXPECT_EQ(preview.palette(), grey);
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x) {
                const int px = static_cast<int>(static_cast<double>(x) * l.width / c.size.width);
                const int py = static_cast<int>(static_cast<double>(y) * l.height / c.size.height);
                ASSERT_EQ(preview.indexRow(y)[x], picture.indexRow(py)[px]) << x << "," << y;
            }
    }
    EXPECT_EQ(FitPreview(0, 10, 252).width, 0);
    EXPECT_EQ(FitPreview(16384, 1, 252).height, 1);  // never thinner than a pixel
}

// The largest layout in the dialog: every change of a field builds a preview of the preview's size
// (252 x 63), never a copy of the 64 million pixels, and shows the picture's corners.
TEST_F(RawImportWindowTest, APreviewOfTheLargestPictureIsBuiltAtThePreviewsSize) {
    constexpr int kWidth = 16384;
    constexpr int kHeight = 4096;
    // Every pixel's index says which 1024 x 256 block it lies in.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(y) * kWidth, kWidth,
                    static_cast<std::uint8_t>(16 * (y / 256)));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; x += 1024)
            for (int i = 0; i < 1024; ++i)
                bytes[static_cast<std::size_t>(y) * kWidth + x + i] +=
                    static_cast<std::uint8_t>(x / 1024);
    const std::string path = dir.write("huge.bin", bytes);
    bytes = {};
    InstallGreyPalette();
    bool checked = false;
    Import(path, [&](RawLayoutDialog& dialog) {
        dialog.WidthBox->setValue(kWidth);
        dialog.HeightBox->setValue(kHeight);
        dialog.HeaderBox->setValue(0);
        dialog.PaddingBox->setValue(0);
        ASSERT_TRUE(dialog.ProblemLabel->text().isEmpty())
            << dialog.ProblemLabel->text().toStdString();
        const Bitmap& preview = dialog.PreviewPicture();
        ASSERT_EQ(preview.width(), 252);
        ASSERT_EQ(preview.height(), 63);
        EXPECT_EQ(preview.indexRow(0)[0], 0);
        EXPECT_EQ(preview.indexRow(62)[251], 255);         // the bottom-right block
        EXPECT_EQ(preview.indexRow(31)[126], 7 * 16 + 8);  // picture pixel (8192, 2015)
        EXPECT_EQ(dialog.Preview->pixmap().size(), QSize(252, 63));
        checked = true;
        dialog.reject();
    });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(doc.WorkBitmap().isEmpty());  // cancelled: nothing came in
}
