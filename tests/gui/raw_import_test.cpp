// File > Import raw picture... driven for real: the file dialog from a script, the "Raw layout"
// dialog on its own controls, then Save image writing the file back in its layout.

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "dialogs/raw_layout_dialog.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "operations/resize.h"
#include "ui/raw_import_commands.h"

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
    void Import(const QString& path, std::function<void(RawLayoutDialog&)> answer) {
        prompts.expectOpen(path, 1);
        ModalAnswerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<RawLayoutDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
            answer(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        window->ImportRaw1->trigger();
    }
};

TEST_F(RawImportWindowTest, EnterTakesTheHeaderGuessAndSaveWritesTheFileBackByteExact) {
    InstallGreyPalette();
    const std::vector<std::uint8_t> original = GamePicture(800, 600, 11);
    ASSERT_EQ(original.size(), 480004u);
    const QString path = dir.write("sprite.dat", original);
    Import(path, [&original](RawLayoutDialog& dialog) {
        EXPECT_EQ(dialog.WidthBox->value(), 800);
        EXPECT_EQ(dialog.HeightBox->value(), 600);
        EXPECT_EQ(dialog.HeaderBox->value(), 4);
        EXPECT_EQ(dialog.PaddingBox->value(), 0);
        EXPECT_EQ(dialog.GuessList->item(0)->text(), "800x600+4");
        EXPECT_TRUE(dialog.TrailingLabel->text().contains("0"));
        EXPECT_TRUE(dialog.OkButton->isDefault());
        // The preview shows the picture under the palette in force.
        ASSERT_EQ(dialog.PreviewPicture().width(), 800);
        EXPECT_EQ(dialog.PreviewPicture().colorAt(0, 0),
                  PackColor(original[4], original[4], original[4]));
        QTest::keyClick(dialog.HeightBox, Qt::Key_Return);
    });
    ASSERT_EQ(doc.ImageWidth(), 800);
    ASSERT_EQ(doc.ImageHeight(), 600);
    EXPECT_TRUE(std::equal(doc.Pixels().begin(), doc.Pixels().end(), original.begin() + 4));
    EXPECT_EQ(Screen().ViewBitmap.colorAt(0, 0), PackColor(original[4], original[4], original[4]));
    EXPECT_TRUE(window->Saveas1->isEnabled());
    EXPECT_TRUE(doc.ImageSaved());

    // Saved under its own extension with the raw filter: the same bytes.
    SaveThroughMenu(dir.path("copy.dat"), 1);
    EXPECT_EQ(ReadBytes(dir.path("copy.dat")), original);
}

TEST_F(RawImportWindowTest, TypedFieldsChangeThePreviewAndALayoutThatDoesNotFitDisablesOk) {
    const QString path = dir.write("block.bin", RandomBytes(64 * 48 + 10, 4));
    Import(path, [](RawLayoutDialog& dialog) {
        dialog.WidthBox->setValue(64);
        dialog.HeightBox->setValue(48);
        dialog.HeaderBox->setValue(6);
        dialog.PaddingBox->setValue(0);
        EXPECT_TRUE(dialog.OkButton->isEnabled());
        EXPECT_EQ(dialog.PreviewPicture().width(), 64);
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
    window->ImportRaw1->trigger();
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
    window->Saveas1->trigger();
    EXPECT_FALSE(QFile::exists(dir.path("small.dat")));

    prompts.expectSave(dir.path("small.dat"), 1);
    prompts.expectQuestion("Save image", "now 20 x 30", Prompts::Answer::Yes);
    window->Saveas1->trigger();
    const auto written = ReadBytes(dir.path("small.dat"));
    ASSERT_EQ(written.size(), 4 + 20 * 30u);
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 4, written.begin()));
}

}  // namespace
