// Load palette reads palette files by their content in the window: the "Palette layout" dialog
// for a file of no known form, the refusals by name, 6-bit palettes kept 6-bit, and Save palette
// in the palette forms.

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "dialogs/palette_layout_dialog.h"
#include "formats/png_codec.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "support/palette_bytes.h"
#include "ui/palette_form_commands.h"
#include "ui/palette_panel.h"
#include "ui/pointer_readout.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

// 256 distinct 8-bit colours, some components above 63.
Palette Colours() {
    Palette p{};
    // Red is the index itself, so no two entries are alike, and each entry has a component above
    // 63: red from index 64 up, green below 192. Entry 2 is (2, 253, 74). Such bytes cannot pass
    // for a 6-bit palette.
    for (int i = 0; i < 256; ++i) p[i] = PackColor(i, 255 - i, (i * 37) & 0xFF);
    return p;
}

// The 768 bytes of a 6-bit palette: every component 0 to 63, not all 0.
std::vector<std::uint8_t> SixBitBytes() {
    std::vector<std::uint8_t> bytes(768);
    // The remainder keeps each component at 63 or less, which lets the file count as 6-bit. Entry
    // 1 is bytes 3, 4 and 5: 21, 28 and 35, the numbers the 6-bit test checks.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7) % 64);
    return bytes;
}

// Each test starts with a 320 x 200 picture of seeded indices in the window, so a palette change
// can be checked on the view and against unchanged pixels as well as in the document.
class PaletteFormsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        PutPicture(320, 200, RandomBytes(64000, 5));
    }
    void LoadPalette(const std::string& path) {
        // The answer is queued before the trigger because the command asks for its file while
        // trigger() is still running.
        prompts.expectOpen(path, 1);
        ActionOf(*window, "Loadpalette1")->trigger();
    }
};

// The palette starts at 776 - 768 = 8, behind the header. The dialog has to propose that offset
// first and the start of the file second.
TEST_F(PaletteFormsTest, AGamePaletteAfterAHeaderComesThroughTheLayoutDialogAtItsEnd) {
    std::vector<std::uint8_t> file{'P', 'A', 'L', 0, 1, 2, 3, 4};
    const auto colours = FileBytesOf(Colours());
    file.insert(file.end(), colours.begin(), colours.end());
    ASSERT_EQ(file.size(), 776u);
    const std::string path = dir.write("game.col", file);

    // Set up before the load: the command waits in the dialog until this lambda has answered it,
    // so nothing after LoadPalette could do so.
    ModalAnswerer answer([](QWidget* modal) {
        auto* dialog = qobject_cast<PaletteLayoutDialog*>(modal);
        // A failed ASSERT in here leaves only the lambda; the test body still runs on after the
        // load.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->OffsetBox->value(), 8);
        ASSERT_EQ(dialog->GuessList->count(), 2);
        EXPECT_TRUE(dialog->GuessList->item(0)->text().startsWith("8"));
        EXPECT_TRUE(dialog->GuessList->item(1)->text().startsWith("0"));
        ASSERT_TRUE(dialog->PreviewPalette().has_value());
        EXPECT_EQ(dialog->PreviewPalette()->colors, Colours());
        // The other guess previews the bytes at the start; Enter after choosing the first again.
        dialog->GuessList->setCurrentRow(1);
        EXPECT_EQ(dialog->OffsetBox->value(), 0);
        // At offset 0 the header's letters become the first colour, (80, 65, 76), which shows that
        // the preview reads from the chosen offset.
        EXPECT_EQ(dialog->PreviewPalette()->colors[0], PackColor('P', 'A', 'L'));
        dialog->GuessList->setCurrentRow(0);
        // Row 0 is current again, so Enter accepts offset 8 and the load below must give
        // Colours(), not the bytes at 0.
        QTest::keyClick(dialog->OffsetBox, Qt::Key_Return);
    });
    LoadPalette(path);
    EXPECT_EQ(doc.PaletteColors(), Colours());
    // The view must have been redrawn too: its first pixel shows the new colour of the index
    // stored there.
    EXPECT_EQ(Screen().ViewBitmap.colorAt(0, 0), Colours()[doc.Pixels()[0]]);
}

// A game's file of fourteen palettes one after another (the normal one first, then tinted
// variants) offers each in file order, the first chosen, the guesses' list holding the keyboard:
// Enter takes palette 1, Down then Enter palette 2, Escape leaves the palette alone.
TEST_F(PaletteFormsTest, AFileOfFourteenPalettesOpensOnTheFirstAndTheKeysChooseAnother) {
    std::vector<std::uint8_t> file;
    std::vector<Palette> palettes;
    for (int k = 0; k < 14; ++k) {
        Palette p{};
        // Green tells the palettes apart: 0 in the first, 17 in the second, up to 13 * 17 = 221 in
        // the last. A wrong choice therefore differs in every entry.
        for (int i = 0; i < 256; ++i) p[i] = PackColor(i, (k * 17) & 0xFF, 255 - i);
        palettes.push_back(p);
        const auto bytes = FileBytesOf(p);
        file.insert(file.end(), bytes.begin(), bytes.end());
    }
    // 14 palettes of 768 bytes with nothing before, between or after them.
    ASSERT_EQ(file.size(), 10752u);
    const std::string path = dir.write("playpal.lmp", file);

    struct Case {
        std::vector<Qt::Key> keys;
        std::optional<int> palette;  // the palette taken, from 0; none: cancelled
    };
    // The third case goes down two rows and up one, ending on row 1, and accepts with the keypad's
    // Enter. End jumps to row 13, whose palette starts at 13 * 768 = 9984.
    const Case cases[] = {{{Qt::Key_Return}, 0},
                          {{Qt::Key_Down, Qt::Key_Return}, 1},
                          {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}, 1},
                          {{Qt::Key_End, Qt::Key_Return}, 13},
                          {{Qt::Key_Down, Qt::Key_Escape}, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.size());
        // Puts back a palette that is none of the fourteen, so a case cannot pass on what the case
        // before it loaded, and the cancelled one has a known palette to keep.
        doc.InstallPalette(Colours());
        ModalAnswerer answer([&c](QWidget* modal) {
            auto* dialog = qobject_cast<PaletteLayoutDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            ASSERT_EQ(dialog->GuessList->count(), 14);
            EXPECT_EQ(dialog->GuessList->item(0)->text(), "palette 1 of 14 (byte 0)");
            EXPECT_EQ(dialog->GuessList->item(13)->text(), "palette 14 of 14 (byte 9984)");
            EXPECT_EQ(dialog->GuessList->currentRow(), 0);
            EXPECT_EQ(dialog->OffsetBox->value(), 0);
            EXPECT_EQ(dialog->focusWidget(), dialog->GuessList);
            // The focus is looked up anew for each key, as a keyboard would deliver it. The keys
            // reach the list only because it holds the focus from the start.
            for (const Qt::Key key : c.keys) QTest::keyClick(dialog->focusWidget(), key);
            if (c.palette) {
                // The preview followed the keys before the dialog closed.
                EXPECT_EQ(dialog->OffsetBox->value(), *c.palette * 768);
            }
            // The keys alone must have closed the dialog; nothing here closes it otherwise.
            EXPECT_FALSE(dialog->isVisible());
        });
        LoadPalette(path);
        EXPECT_EQ(doc.PaletteColors(),
                  c.palette ? palettes[static_cast<std::size_t>(*c.palette)] : Colours());
    }
}

TEST_F(PaletteFormsTest, CancellingTheLayoutDialogChangesNothing) {
    const Palette before = doc.PaletteColors();
    ModalAnswerer answer([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    });
    // 1000 random bytes match no known form, so the load goes to the layout dialog and not to a
    // refusal.
    LoadPalette(dir.write("odd.bin", RandomBytes(1000, 3)));
    EXPECT_EQ(doc.PaletteColors(), before);
}

// No answerer is set up here: these files must end in the message, without the layout dialog. The
// extension does not help them, as two are named .pal. 64000 bytes is the size of a raw 320 x 200
// picture.
TEST_F(PaletteFormsTest, APictureOrALargeFileIsRefusedByName) {
    const Palette before = doc.PaletteColors();
    struct Case {
        const char* name;
        std::size_t bytes;
    };
    for (const Case& c :
         {Case{"big.pal", 100000}, Case{"picture.pal", 64000}, Case{"sprite.dat", 480004}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(c.name, RandomBytes(c.bytes, 1));
        prompts.expectOpen(path, 1);
        prompts.expectMessage(QStringLiteral("\"%1\" is not a palette (%2 bytes).")
                                  .arg(ToQString(path))
                                  .arg(c.bytes));
        ActionOf(*window, "Loadpalette1")->trigger();
        EXPECT_EQ(doc.PaletteColors(), before);
    }
}

TEST_F(PaletteFormsTest, ASixBitPaletteIsShownExpandedAndSavedBackSixBit) {
    const auto original = SixBitBytes();
    LoadPalette(dir.write("vga.pal", original));
    EXPECT_TRUE(doc.PaletteSixBit());
    // The colours shown are the expanded ones, while the document remembers that the palette is
    // 6-bit; saving depends on that mark.
    EXPECT_EQ(doc.PaletteColors()[1],
              PackColor(ExpandSixBit(21), ExpandSixBit(28), ExpandSixBit(35)));
    EXPECT_TRUE(window->Panel2()->lb_bits->text().contains("6-bit"));

    prompts.expectSave(dir.path("back.pal"), 1);
    ActionOf(*window, "Savepalette1")->trigger();
    // Byte for byte the file that was loaded: the save has to turn the expanded colours back into
    // 0 to 63 without loss.
    EXPECT_EQ(ReadBytes(dir.path("back.pal")), original);

    // The pop-up's toggle takes the same bytes as 8-bit: dark colours, the same file.
    QAction* toggle = window->PaletteForms().SixBitPalette();
    // Emitted by hand in place of opening the pop-up, and before the toggle's check is read, since
    // a menu sends this signal just before it shows.
    emit window->Palettes().PalMenu()->aboutToShow();
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_FALSE(doc.PaletteSixBit());
    // The stored numbers now stand as they are, 21, 28 and 35, with no expansion. Saving them as
    // 8-bit therefore gives the same file again.
    EXPECT_EQ(doc.PaletteColors()[1], PackColor(21, 28, 35));
    EXPECT_EQ(Screen().ViewBitmap.colorAt(0, 0), doc.PaletteColors()[doc.Pixels()[0]]);
    EXPECT_FALSE(window->Panel2()->lb_bits->text().contains("6-bit"));
    prompts.expectSave(dir.path("eight.pal"), 1);
    ActionOf(*window, "Savepalette1")->trigger();
    EXPECT_EQ(ReadBytes(dir.path("eight.pal")), original);

    // And back on.
    emit window->Palettes().PalMenu()->aboutToShow();
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(doc.PaletteSixBit());
    EXPECT_EQ(doc.PaletteColors()[1],
              PackColor(ExpandSixBit(21), ExpandSixBit(28), ExpandSixBit(35)));
}

TEST_F(PaletteFormsTest, AnEightBitPaletteCannotBeMadeSixBit) {
    LoadPalette(dir.write("bright.pal", FileBytesOf(Colours())));
    EXPECT_FALSE(doc.PaletteSixBit());
    // Colours() has components above 63, which 6 bits cannot hold, so the toggle must answer with
    // a message and leave the palette alone.
    prompts.expectMessageContaining("above 63");
    window->PaletteForms().SixBitPalette()->trigger();
    EXPECT_EQ(doc.PaletteColors(), Colours());
    // Triggering a checkable action flips its check before the command runs, so a refusal has to
    // take the check off again.
    EXPECT_FALSE(window->PaletteForms().SixBitPalette()->isChecked());
}

TEST_F(PaletteFormsTest, SavePaletteWritesEachFormThatLoadPaletteReadsBack) {
    LoadPalette(dir.write("start.pal", FileBytesOf(Colours())));
    struct Case {
        const char* name;
        int filterIndex;
        const char* start;  // the file's first bytes
    };
    // With the same filter index, the extension typed decides between the first two forms. The
    // third name has none, so the filter decides the form and the name is completed to jasc.pal.
    for (const Case& c : {Case{"p.gpl", 1, "GIMP Palette"}, Case{"p.act", 1, ""},
                          Case{"jasc", kJascPaletteFilterIndex, "JASC-PAL"}}) {
        SCOPED_TRACE(c.name);
        prompts.expectSave(dir.path(c.name), c.filterIndex);
        ActionOf(*window, "Savepalette1")->trigger();
        const std::string written =
            std::string(c.name) == "jasc" ? dir.path("jasc.pal") : dir.path(c.name);
        const auto bytes = ReadBytes(written);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::strlen(c.start)), c.start);
        if (QString(c.name) == "p.act") {
            // This form is the plain 768 bytes, so the whole file can be compared.
            EXPECT_EQ(bytes, FileBytesOf(Colours()));
        }

        // Clears the colours first; otherwise a load that did nothing would still find Colours()
        // in place.
        doc.InstallPalette(Palette{});
        LoadPalette(written);
        EXPECT_EQ(doc.PaletteColors(), Colours());
    }
}

TEST_F(PaletteFormsTest, ThePopupSetsAndClearsTheTransparentIndexThatPngSavesWrite) {
    InstallGreyPalette();
    // The command marks the current colour. Making it the index of the first pixel lets the
    // pointer readout at (0, 0) show the mark.
    window->Panel2()->ShowCurrentColor(doc.Pixels()[0]);
    const int index = doc.Pixels()[0];
    QAction* transparent = window->PaletteForms().TransparentIndex();
    emit window->Palettes().PalMenu()->aboutToShow();
    EXPECT_FALSE(transparent->isChecked());
    transparent->trigger();
    EXPECT_EQ(doc.TransparentIndex(), index);
    EXPECT_FALSE(doc.ImageSaved());
    EXPECT_TRUE(
        window->Panel2()->lb_bits->text().contains(QStringLiteral("#%1 transparent").arg(index)));
    Screen().ZoomFactor = 1;
    EXPECT_TRUE(ReadPointer(Screen(), QPoint(0, 0)).pixel.endsWith("transparent"));

    SaveThroughMenu(dir.path("sprite.png"), 5);
    // Decoding the saved file shows that the index reached the PNG itself and not just the window.
    EXPECT_EQ(DecodePng(ReadBytes(dir.path("sprite.png"))).paletteExtent().transparentIndex, index);

    emit window->Palettes().PalMenu()->aboutToShow();
    EXPECT_TRUE(transparent->isChecked());
    transparent->trigger();
    // -1 stands for no transparent index, in the document and in the decoded PNG alike.
    EXPECT_EQ(doc.TransparentIndex(), -1);
    EXPECT_FALSE(ReadPointer(Screen(), QPoint(0, 0)).pixel.contains("transparent"));
    SaveThroughMenu(dir.path("plain.png"), 5);
    EXPECT_EQ(DecodePng(ReadBytes(dir.path("plain.png"))).paletteExtent().transparentIndex, -1);
}

}  // namespace

namespace {

// The transparent index is a change of the palette like any other: one step of the history with
// the title's modified mark, given back by Undo and again by Redo, picture and all.
TEST_F(PaletteFormsTest, TheTransparentIndexIsOneStepOfUndoWithTheModifiedMark) {
    window->Panel2()->ShowCurrentColor(9);
    // A copy taken before the change, to show that undo and redo leave the indices as they were.
    const UnsetBytes pixels = doc.Pixels();
    ASSERT_FALSE(window->isWindowModified());
    QAction* transparent = window->PaletteForms().TransparentIndex();
    QAction* undo = ActionOf(*window, "Undo1");
    QAction* redo = ActionOf(*window, "Redo1");

    transparent->trigger();
    EXPECT_EQ(doc.TransparentIndex(), 9);
    EXPECT_TRUE(window->isWindowModified()) << "an unsaved change shows in the title";
    EXPECT_TRUE(undo->isEnabled());
    // A new change leaves nothing to redo; redo comes on only after the undo below.
    EXPECT_FALSE(redo->isEnabled());

    undo->trigger();
    EXPECT_EQ(doc.TransparentIndex(), -1);
    EXPECT_EQ(doc.Pixels(), pixels);
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_TRUE(window->isWindowModified()) << "an undo is a change too";

    redo->trigger();
    EXPECT_EQ(doc.TransparentIndex(), 9);
    EXPECT_EQ(doc.Pixels(), pixels);
    EXPECT_FALSE(redo->isEnabled());

    // Saved, the mark goes; cleared again, it is back as a second step.
    SaveThroughMenu(dir.path("sprite.png"), 5);
    EXPECT_FALSE(window->isWindowModified());
    transparent->trigger();
    EXPECT_EQ(doc.TransparentIndex(), -1);
    EXPECT_TRUE(window->isWindowModified());
    undo->trigger();
    // Undo takes back only the clearing made after the save, so index 9 returns and the document
    // still counts as changed.
    EXPECT_EQ(doc.TransparentIndex(), 9);
    // Quitting with the change unsaved asks the closing question.
    prompts.expectClosingQuestion(Prompts::Answer::No);
    window->close();
}

}  // namespace

namespace {

// The line of the palette's facts shows whole under the form's font, the longest included, and
// lies in the panel clear of the grid and the swatches.
TEST_F(PaletteFormsTest, TheLineOfThePalettesFactsIsNotCut) {
    LoadPalette(dir.write("vga.pal", SixBitBytes()));
    // Index 255 has three digits; with the 6-bit and transparent parts it makes the longest text
    // the label can hold.
    window->Panel2()->ShowCurrentColor(255);
    window->PaletteForms().TransparentIndex()->trigger();
    const QLabel* bits = window->Panel2()->lb_bits;
    // An ASSERT, because the measurements below prove nothing unless the label holds this longest
    // text.
    ASSERT_EQ(bits->text(), QStringLiteral("6-bit  #255 transparent"));
    EXPECT_LE(bits->fontMetrics().horizontalAdvance(bits->text()), bits->width());
    EXPECT_LE(bits->fontMetrics().height(), bits->height());
    const QRect place = bits->geometry();
    EXPECT_TRUE(window->Panel2()->rect().contains(place));
    // geometry() is relative to a widget's parent, so these rectangles compare rightly only while
    // the label and the others share one parent.
    for (const QWidget* other : {static_cast<const QWidget*>(window->Panel2()->PalImage),
                                 static_cast<const QWidget*>(window->Panel2()->pb_color),
                                 static_cast<const QWidget*>(window->Panel2()->pb_red)})
        EXPECT_FALSE(place.intersects(other->geometry())) << other->objectName().toStdString();
}

}  // namespace
