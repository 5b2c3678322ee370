// File > New image on the real main window: the dialog is answered on its real controls, then the
// menus, the view and the document are checked as the command leaves them.

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "dialogs/new_image_dialog.h"
#include "document/current_color.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "support/history_steps.h"
#include "support/palette_bytes.h"
#include "ui/image_view.h"
#include "ui/palette_panel.h"
#include "window_items.h"

using namespace quarn;

namespace {

class NewImageCommandTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        doc.ProgramDir = QUARN_DATA_DIR;
    }
    // Runs File > New image and presses the dialog's button named buttonName.
    void NewImage(const char* buttonName) {
        ModalAnswerer answer([buttonName](QWidget* dialog) {
            auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(buttonName));
            ASSERT_NE(button, nullptr) << buttonName;
            QTest::mouseClick(button, Qt::LeftButton);
            if (dialog->isVisible()) dialog->close();
        });
        ActionOf(*window, "Newimage1")->trigger();
    }
};

TEST_F(NewImageCommandTest, CreateOpensABlankPictureWithThePictureMenusOn) {
    doc.Tools.HasSelection = true;
    RecordHistory(doc, 3, 3);
    doc.MarkEdited();

    NewImage("OkButton");

    EXPECT_EQ(doc.ImageWidth(), 640);
    EXPECT_EQ(doc.ImageHeight(), 480);
    EXPECT_EQ(doc.WorkBitmap().width(), 640);
    EXPECT_EQ(doc.Pixels().size(), 640u * 480u);
    EXPECT_TRUE(window->Image1()->isVisible());
    EXPECT_EQ(Screen().ViewBitmap.width(), 640);
    // Every item of an open picture, Copy and Paste Image included; nothing to undo or redo.
    for (const char* on : {"Closeimage1", "Saveas1", "Savepalette1", "Resize1", "Resize2",
                           "Histogram1", "ChangeDepth", "CopyImage1", "PasteImage1"})
        EXPECT_TRUE(ActionOf(*window, on)->isEnabled()) << on;
    EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
    EXPECT_FALSE(ActionOf(*window, "Redo1")->isEnabled());
    // The new picture's palette can be saved from the palette panel's menu too.
    EXPECT_TRUE(window->Palettes().Exportpalette1()->isEnabled());
    EXPECT_FALSE(doc.Tools.HasSelection);
    EXPECT_EQ(doc.History().Top(), 0);
    EXPECT_TRUE(doc.ImageSaved());
    // The panel shows the new palette, and the current colour is its entry 0 again.
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 0);
    EXPECT_EQ(CurrentColor(doc), doc.PaletteEntries()[0].Color);
    EXPECT_EQ(window->Panel2()->pb_color->color(), doc.PaletteEntries()[0].Color);
    EXPECT_EQ(window->Panel2()->PalImageColorAt(124, 126), doc.PaletteEntries()[255].Color);

    // Nothing to save: closing asks no question.
    window->close();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(NewImageCommandTest, CancelChangesNothing) {
    PutPicture(160, 120, RandomBytes(19200, 4));
    const UnsetBytes pixels = doc.Pixels();
    const Bitmap bitmap = doc.WorkBitmap();
    const auto palette = doc.PaletteEntries();

    NewImage("CancelButton");

    EXPECT_EQ(doc.Pixels(), pixels);
    EXPECT_EQ(doc.WorkBitmap(), bitmap);
    EXPECT_EQ(doc.PaletteEntries(), palette);
    EXPECT_EQ(doc.ImageWidth(), 160);
    // As the picture left it: on, for the palette the picture brought.
    EXPECT_TRUE(ActionOf(*window, "Savepalette1")->isEnabled());
}

}  // namespace

// New image's stock palettes are in force exactly as their files hold them, whatever palette was
// in force before (here a 6-bit one, whose state must not linger): every colour and the 6-bit
// state off, the picture filled with entry 0.
TEST_F(NewImageCommandTest, EachStockPaletteIsInForceExactly) {
    std::vector<std::uint8_t> vga(768);
    for (std::size_t i = 0; i < vga.size(); ++i) vga[i] = static_cast<std::uint8_t>((i * 3) % 64);
    prompts.expectOpen(dir.write("vga.pal", vga), 1);
    ActionOf(*window, "Loadpalette1")->trigger();
    ASSERT_TRUE(doc.PaletteSixBit());

    const struct {
        const char* radio;
        int game;
    } choices[] = {{"Quarn1Pal", 1}, {"Quarn2Pal", 2}};
    for (const auto& [radio, game] : choices) {
        SCOPED_TRACE(radio);
        ModalAnswerer answer([radio = radio](QWidget* dialog) {
            auto* choice = dialog->findChild<QRadioButton*>(QString::fromLatin1(radio));
            ASSERT_NE(choice, nullptr);
            QTest::mouseClick(choice, Qt::LeftButton);
            QTest::mouseClick(dialog->findChild<QPushButton*>("OkButton"), Qt::LeftButton);
            if (dialog->isVisible()) dialog->close();
        });
        ActionOf(*window, "Newimage1")->trigger();
        const Palette expected =
            PaletteFromRgbBytes(ReadBytes(QUARN_DATA_DIR "Quarn" + std::to_string(game) + ".dat"));
        EXPECT_EQ(doc.PaletteColors(), expected);
        EXPECT_FALSE(doc.PaletteSixBit());
        EXPECT_EQ(Screen().ViewBitmap.colorAt(10, 10), expected[0]);
        EXPECT_EQ(window->Panel2()->PalImageColorAt(124, 126), expected[255]);
    }
}
