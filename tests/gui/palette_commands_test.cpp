/*
 * Drives the palette grid and the palette load and save commands through the main window, then
 * checks that document, canvases and panel controls agree. A test first puts a known palette in
 * the document, then sends mouse events to the grid or triggers a menu action. File dialogs are
 * answered from a script, so the answer has to be queued before the action is triggered. The
 * palettes are built so that a colour gives away its index, which lets one number check both the
 * entry chosen and the colour shown.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "document/current_color.h"
#include "document/palette_file.h"
#include "main_window_fixture.h"
#include "support/palette_bytes.h"
#include "ui/palette_panel.h"
#include "ui/tool_commands.h"
#include "widgets/bitmap_image.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

// Palette file bytes whose entry i is the colour (i, 255 - i, i / 2).
std::vector<std::uint8_t> RampPaletteBytes() {
    Palette ramp{};
    for (int i = 0; i < 256; ++i) ramp[i] = PackColor(i, 255 - i, i / 2);
    return FileBytesOf(ramp);
}

// Grid geometry used by the clicks below: 16 columns by 16 rows at a pitch of 8 pixels, with lines
// at x = 8 * column and y = 8 * row + 2. A cell fills the 7 x 7 pixels after its two lines, so
// entry 18 (row 1, column 2) spans x 17 to 23 and y 11 to 17.
class PalettePanelTest : public MainWindowTest {
protected:
    // Coordinates are pixels of the grid widget itself, not of the panel around it. Press and
    // release go to the same point, so this is a click and not a drag.
    void Click(Qt::MouseButton button, int x, int y) {
        QTest::mousePress(window->Panel2()->PalImage, button, Qt::NoModifier, QPoint(x, y));
        QTest::mouseRelease(window->Panel2()->PalImage, button, Qt::NoModifier, QPoint(x, y));
    }
    // Entry i has i in all three channels, so the labels and swatches can be compared with the
    // index directly, and no two entries look alike.
    void UseGreyPalette() {
        Palette grey;
        for (int i = 0; i < 256; ++i) grey[i] = PackColor(i, i, i);
        doc.InstallPalette(grey);
    }
};

TEST_F(PalettePanelTest, AtStartTheWholeGridShowsBlackCellsOnWhiteLines) {
    QWidget* grid = window->Panel2()->PalImage;
    // The grid's rectangle in the panel's coordinates; mapTo needs the panel to be an ancestor of
    // the grid.
    const QRect inPanel1(grid->mapTo(window->Panel1(), QPoint(0, 0)), grid->size());
    EXPECT_TRUE(window->Panel1()->rect().contains(inPanel1)) << "PalImage is cut off";

    // The screen also shows entry 0's frame on the lines around its cell (see the frame's own
    // test), so the lines are looked at on the screen away from it; what the grid holds is white
    // everywhere on the lines.
    const QImage shown = grid->grab().toImage();
    struct Case {
        int x, y;
        QColor colour;
        bool onEntry0Frame;
    } cases[] = {
        {1, 3, Qt::black, false},   {127, 129, Qt::black, false}, {8, 5, Qt::white, true},
        {5, 10, Qt::white, true},   {0, 2, Qt::white, true},      {60, 60, Qt::black, false},
        {16, 13, Qt::white, false}, {13, 18, Qt::white, false},   {24, 2, Qt::white, false}};
    for (const Case& c : cases) {
        if (!c.onEntry0Frame) {
            EXPECT_EQ(shown.pixelColor(c.x, c.y), c.colour) << c.x << ", " << c.y;
        }
        // Checked for the frame cases too, since this reads what the grid holds and not what is
        // painted over it.
        EXPECT_EQ(window->Panel2()->PalImageColorAt(c.x, c.y), FromQColor(c.colour));
    }
    EXPECT_EQ(CurrentColor(doc), kBlack);
    EXPECT_EQ(window->Panel2()->lb_red->text(), "0");
}

TEST_F(PalettePanelTest, AClickOnACellMakesItsEntryTheCurrentColour) {
    UseGreyPalette();
    struct Case {
        const char* where;
        int x, y;
        int expectedIndex;  // -1: nothing changes
    } cases[] = {
        {"entry 0, top-left pixel of its cell", 1, 3, 0},
        {"entry 17, middle of its cell", 12, 14, 17},
        {"entry 18, bottom-right pixel of its cell", 23, 17, 18},
        {"entry 255", 124, 126, 255},
        {"entry 255, last pixel", 127, 129, 255},
        {"separator column", 8, 14, -1},
        {"separator column at the left edge", 0, 14, -1},
        {"separator row", 12, 10, -1},
        {"separator row at the top of the grid", 12, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Each case starts from entry 100, which no case clicks, so neither a result left by the
        // case before nor an ignored click can pass for a change.
        doc.Tools.CurrentColorIndex = 100;
        window->Panel2()->ShowCurrentColor(100);
        Click(Qt::LeftButton, c.x, c.y);
        const int want = c.expectedIndex < 0 ? 100 : c.expectedIndex;
        EXPECT_EQ(doc.Tools.CurrentColorIndex, want);
        EXPECT_EQ(CurrentColor(doc), PackColor(want, want, want));
        EXPECT_EQ(window->Panel2()->pb_color->color(), PackColor(want, want, want));
        EXPECT_EQ(window->Panel2()->lb_red->text(), QString::number(want));
        EXPECT_EQ(window->Panel2()->lb_green->text(), QString::number(want));
        EXPECT_EQ(window->Panel2()->lb_blue->text(), QString::number(want));
        // The three channel swatches each show their own channel alone, with the other two at
        // zero.
        EXPECT_EQ(window->Panel2()->pb_red->color(), PackColor(want, 0, 0));
        EXPECT_EQ(window->Panel2()->pb_green->color(), PackColor(0, want, 0));
        EXPECT_EQ(window->Panel2()->pb_blue->color(), PackColor(0, 0, want));
    }
}

TEST_F(PalettePanelTest, TheClickSetsTheWorkingPenAndBrushButNotTheView) {
    UseGreyPalette();
    // A colour unlike the one clicked, so that a click reaching the view's pen would show.
    Screen().ViewCanvas.setPenColor(PackColor(1, 2, 3));
    Click(Qt::LeftButton, 12, 14);
    // The working canvas is given the entry's index, not its colour. Point (12, 14) is 8 * 1 + 4
    // across and 8 * 1 + 6 down: row 1, column 1, entry 17.
    EXPECT_EQ(doc.WorkCanvas.pen().paint, Paint::Index(17));
    EXPECT_EQ(doc.WorkCanvas.brush().paint, Paint::Index(17));
    EXPECT_EQ(Screen().ViewCanvas.pen().paint, Paint::Color(PackColor(1, 2, 3)));
}

// Entries of one colour are kept apart on purpose (reserved ranges, colour cycling): the cell
// clicked names the entry, whatever its colour.
TEST_F(PalettePanelTest, OfTwoEqualColoursTheClickedEntryIsChosen) {
    UseGreyPalette();
    Palette repeated = doc.PaletteColors();
    repeated[200] = repeated[5];
    doc.InstallPalette(repeated);
    Click(Qt::LeftButton, 8 * 8 + 4, 8 * 12 + 6);  // entry 200: row 12, column 8
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 200);
    EXPECT_EQ(doc.WorkCanvas.pen().paint, Paint::Index(200));
    // The colour is the same for entries 5 and 200, so only the index and the pen checked above
    // tell which was chosen.
    EXPECT_EQ(window->Panel2()->pb_color->color(), repeated[5]);
    Click(Qt::LeftButton, 8 * 5 + 4, 6);  // entry 5 itself
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 5);
}

TEST_F(PalettePanelTest, RightAndMiddleClicksChangeNothingAndTheRightOneOpensTheMenu) {
    UseGreyPalette();
    doc.Tools.CurrentColorIndex = 100;
    window->Panel2()->ShowCurrentColor(100);
    Click(Qt::MiddleButton, 12, 14);
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 100);
    // Has to be checked before the right click, which opens this same menu.
    EXPECT_FALSE(window->Palettes().PalMenu()->isVisible());
    Click(Qt::RightButton, 12, 14);
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 100);
    EXPECT_TRUE(window->Palettes().PalMenu()->isVisible());
    window->Palettes().PalMenu()->close();
}

TEST_F(PalettePanelTest, APaletteChangeShowsTheNewEntryAtTheSameIndex) {
    UseGreyPalette();
    Click(Qt::LeftButton, 12, 14);  // entry 17
    prompts.expectOpen(dir.write("ramp.pal", RampPaletteBytes()), 1);
    ActionOf(*window, "Loadpalette1")->trigger();
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 17);
    // Entry 17 of the ramp: green is 255 - 17 = 238 and blue is 17 / 2 = 8, rounded down.
    EXPECT_EQ(CurrentColor(doc), PackColor(17, 238, 8));
    EXPECT_EQ(window->Panel2()->lb_green->text(), "238");
    EXPECT_EQ(window->Panel2()->PalImageColorAt(12, 14), PackColor(17, 238, 8));
}

TEST_F(PalettePanelTest, LoadPaletteShowsThePictureInTheNewColours) {
    PutPicture(320, 200, RandomBytes(64000, 3));
    // Taken before the load, to show afterwards that no index was rewritten.
    const UnsetBytes pixels = doc.Pixels();
    prompts.expectOpen(dir.write("ramp.pal", RampPaletteBytes()), 1);
    ActionOf(*window, "Loadpalette1")->trigger();
    EXPECT_EQ(doc.PaletteColors()[40], PackColor(40, 215, 20));
    EXPECT_EQ(doc.WorkBitmap().palette(), doc.PaletteColors());
    // The four corners would expose a picture shown upside down, mirrored or with a wrong row
    // length.
    for (const QPoint p : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 199), QPoint(319, 199)}) {
        // Rows run from the top without padding: (319, 199) is 199 * 320 + 319 = 63999, the last
        // byte.
        const std::size_t at = static_cast<std::size_t>(p.y()) * 320 + p.x();
        EXPECT_EQ(Screen().ViewBitmap.colorAt(p.x(), p.y()), doc.PaletteColors()[pixels[at]])
            << p.x() << "," << p.y();
    }
    // A palette changes the colours only: every index stays.
    EXPECT_EQ(doc.Pixels(), pixels);
    EXPECT_TRUE(ActionOf(*window, "Savepalette1")->isEnabled());
    EXPECT_TRUE(window->Palettes().Exportpalette1()->isEnabled());
}

TEST_F(PalettePanelTest, ACancelledLoadPaletteChangesNothing) {
    // Each cancel is queued just before the command that uses it, covering the menu bar's command
    // and the popup's in turn.
    prompts.expectOpenCancel();
    ActionOf(*window, "Loadpalette1")->trigger();
    prompts.expectOpenCancel();
    window->Palettes().Importpalette1()->trigger();
    EXPECT_FALSE(ActionOf(*window, "Savepalette1")->isEnabled());
    EXPECT_FALSE(window->Palettes().Exportpalette1()->isEnabled());
}

TEST_F(PalettePanelTest, StockPalettesLoadEvenWithNoPicture) {
    doc.ProgramDir = QUARN_DATA_DIR;
    window->Palettes().PalettefromQuarn21()->trigger();
    // The file name is joined to the macro by literal concatenation, so the macro must end in a
    // separator.
    Palette expected = PaletteFromRgbBytes(ReadBytes(QUARN_DATA_DIR "Quarn2.dat"));
    EXPECT_EQ(doc.PaletteColors(), expected);
    EXPECT_EQ(CurrentColor(doc), expected[0]);
    EXPECT_TRUE(ActionOf(*window, "Savepalette1")->isEnabled());
    EXPECT_TRUE(window->Palettes().Exportpalette1()->isEnabled());

    // Loaded over the first stock palette, to show that a palette already in force is replaced.
    window->Palettes().PalletefromQuarn11()->trigger();
    expected = PaletteFromRgbBytes(ReadBytes(QUARN_DATA_DIR "Quarn1.dat"));
    EXPECT_EQ(doc.PaletteColors(), expected);
}

TEST_F(PalettePanelTest, MissingStockPalettesLeaveThePaletteAsItWas) {
    // A palette set by hand, so that falling back to some default would be noticed as well.
    UseGreyPalette();
    doc.ProgramDir = dir.path("") + "/";  // no stock files here
    const auto before = doc.PaletteEntries();
    window->Palettes().PalletefromQuarn11()->trigger();
    window->Palettes().PalettefromQuarn21()->trigger();
    EXPECT_EQ(doc.PaletteEntries(), before);
    EXPECT_TRUE(
        ActionOf(*window, "Savepalette1")->isEnabled());  // the command still ran to its end
}

TEST_F(PalettePanelTest, PaletteFromQuarn2KeepsWhatWasDrawn) {
    doc.ProgramDir = QUARN_DATA_DIR;
    UseGreyPalette();  // so that entry 9 is a colour of its own to draw with
    // Filled with entry 3, so the pixel drawn with entry 9 differs from its surroundings.
    PutPicture(160, 120, std::vector<std::uint8_t>(19200, 3));
    window->Panel2()->ShowCurrentColor(9);
    QTest::mouseClick(window->Drawing().DrawButton(), Qt::LeftButton);
    QTest::mouseClick(window->Image1(), Qt::LeftButton, {}, QPoint(7, 5));
    // Pixel (7, 5) is byte 5 * 160 + 7 = 807. The test stops here if nothing was drawn, as the
    // comparisons after it would then prove nothing.
    ASSERT_EQ(doc.Pixels()[5 * 160 + 7], 9);
    const UnsetBytes drawn = doc.Pixels();

    window->Palettes().PalettefromQuarn21()->trigger();
    EXPECT_EQ(doc.Pixels(), drawn);
    // The index stayed 9, so the pixel takes whatever colour the new palette has there.
    EXPECT_EQ(Screen().ViewBitmap.colorAt(7, 5), doc.PaletteColors()[9]);
}

TEST_F(PalettePanelTest, SavePaletteWritesAPaletteFileUnderTheCompletedName) {
    UseGreyPalette();
    // The palette went straight into the document, so the window is brought up to date first;
    // trigger() does nothing on a disabled action.
    window->ShowDocumentState();
    prompts.expectSave(dir.path("mypal"), 1);
    ActionOf(*window, "Savepalette1")->trigger();
    auto bytes = ReadBytes(dir.path("mypal.pal"));
    // 256 entries of 3 bytes. A shorter file must end the test before it is indexed below.
    ASSERT_EQ(bytes.size(), 768u);
    // Byte 231 is the first channel of entry 77; finding 77 there shows that channels are written
    // at full range, unscaled.
    EXPECT_EQ(bytes[3 * 77], 77);
    EXPECT_EQ(window->SaveDialog1().FileName,
              ToQString(dir.path("mypal")));  // the File command keeps the name

    // A name that already has this extension is used as given, with no second one added.
    prompts.expectSave(dir.path("mypal.act"), 1);
    ActionOf(*window, "Savepalette1")->trigger();
    EXPECT_EQ(ReadBytes(dir.path("mypal.act")).size(), 768u);
}

TEST_F(PalettePanelTest, PopupSavePaletteStoresTheCompletedNameForTheNextDialog) {
    UseGreyPalette();
    window->ShowDocumentState();
    prompts.expectSave(dir.path("colours"), 1);
    window->Palettes().Exportpalette1()->trigger();
    EXPECT_EQ(ReadBytes(dir.path("colours.pal")).size(), 768u);
    // Unlike the File command, the popup stores the name with its extension.
    EXPECT_EQ(window->SaveDialog1().FileName, ToQString(dir.path("colours.pal")));

    PutPicture(160, 120, RandomBytes(19200, 1));
    prompts.expectSaveCancel();
    ActionOf(*window, "Saveas1")->trigger();
    // Cancelling is enough, because only the state the dialog opened with matters.
    EXPECT_EQ(prompts.calls().back().stateBefore.FileName, ToQString(dir.path("colours.pal")));
}

TEST_F(PalettePanelTest, AFailedPaletteSaveIsReported) {
    InstallGreyPalette();
    window->ShowDocumentState();
    // The folder is never created, so the file cannot be opened for writing.
    prompts.expectSave(dir.path("missing/p.pal"), 1);
    prompts.expectMessageContaining(QStringLiteral("p.pal"));
    ActionOf(*window, "Savepalette1")->trigger();
    EXPECT_FALSE(std::filesystem::exists(dir.path("missing/p.pal")));
}

}  // namespace
