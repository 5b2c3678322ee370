// The tile grid on the real window with real events: its dialog by the keyboard, the read-out's
// cell, the Select tool's snap to whole cells (and Alt), the double-click on a cell, a frame copied
// onto the next by the keyboard, and the grid remembered from one run to the next.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "dialogs/tile_grid_dialog.h"
#include "document/selection_area.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "ui/tile_grid_commands.h"
#include "widgets/std_text.h"

using namespace quarn;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Cells of 12 x 10 from (3, 2), 2 pixels apart: on a 64 x 48 picture four columns at x 3, 17, 31
// and 45 and four rows at y 2, 14, 26 and 38; the last column ends at 57, short of the edge.
const TileGrid kSheetGrid{12, 10, 3, 2, 2};

int OriginalAt(int x, int y) {
    return (x * 7 + y * 13) % 256;
}

// Types the grid into the open dialog, each field selected and typed over, and presses Enter.
void TypeGrid(TileGridDialog& dialog, const TileGrid& grid) {
    const std::pair<QLineEdit*, int> fields[] = {{dialog.CellWidth, grid.cellWidth},
                                                 {dialog.CellHeight, grid.cellHeight},
                                                 {dialog.OffsetX, grid.offsetX},
                                                 {dialog.OffsetY, grid.offsetY},
                                                 {dialog.Gap, grid.gap}};
    for (const auto& [field, value] : fields) {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::number(value));
    }
    QTest::keyClick(dialog.Gap, Qt::Key_Return);
}

class TileGridTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, 255 - i, (i * 3) & 255);
        doc.InstallPalette(palette);
        std::vector<std::uint8_t> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[static_cast<std::size_t>(y * kWidth + x)] =
                    static_cast<std::uint8_t>(OriginalAt(x, y));
        PutPicture(kWidth, kHeight, pixels);
        original = doc.WorkBitmap();
    }

    // View > Tile grid..., the dialog answered by act.
    void OpenDialog(const std::function<void(TileGridDialog&)>& act) {
        ModalAnswerer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<TileGridDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
            act(*dialog);
        });
        ActionOf(*window, "TileGrid1")->trigger();
        // The keys are the window's own: they act once it is the active window again.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void SetGrid(const TileGrid& grid) {
        OpenDialog([&](TileGridDialog& dialog) { TypeGrid(dialog, grid); });
        ASSERT_EQ(window->TileGrids().ShownGrid(), grid);
    }

    QWidget* View() { return window->Image1(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window.get(), key, modifiers);
    }
    // A double-click as the desktop delivers it: a click, then the second press as a double-click
    // and its release.
    void DoubleClick(QPoint at) {
        QTest::mouseClick(View(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(View(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(View(), Qt::LeftButton, {}, at);
    }
    Rect Selected() const { return SelectionBounds(doc.Tools.Selection); }
    QString CellLine() { return window->findChild<QLabel*>(QStringLiteral("PointerCell"))->text(); }

    Bitmap original;
};

// At 1X a view point is a picture point. (QTest takes 0, 0 for the widget's centre: never used.)
TEST_F(TileGridTest, TheReadOutNamesTheWholeCellUnderThePointer) {
    SetGrid(kSheetGrid);
    struct Case {
        QPoint at;
        QString cell;
    };
    const Case cases[] = {
        {{3, 2}, "cell 0, 0  (#0)"},     // the first cell's first pixel
        {{14, 11}, "cell 0, 0  (#0)"},   // its last
        {{15, 5}, ""},                   // the gap right of it
        {{20, 12}, ""},                  // the gap under the first row
        {{1, 5}, ""},                    // left of the offset
        {{33, 15}, "cell 2, 1  (#6)"},   // row by row: four to a row
        {{56, 47}, "cell 3, 3  (#15)"},  // the last cell's last pixel, on the picture's edge
        {{60, 40}, ""},                  // right of the last column, no whole cell
        {{200, 200}, ""},                // off the picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x() * 1000 + c.at.y());
        // Qt drops a move to where the pointer already is.
        QTest::mouseMove(View(), c.at + QPoint(1, 1));
        QTest::mouseMove(View(), c.at);
        EXPECT_EQ(CellLine(), c.cell);
    }
    // Hidden with Shift+G (and G, the pixel grid's key, leaves it alone): no cell.
    QTest::mouseMove(View(), {33, 15});
    Key(Qt::Key_G);
    EXPECT_TRUE(window->TileGrids().ShownGrid()) << "G is the pixel grid's";
    Key(Qt::Key_G, Qt::ShiftModifier);
    EXPECT_FALSE(window->TileGrids().ShownGrid());
    EXPECT_FALSE(ActionOf(*window, "ShowTileGrid1")->isChecked());
    QTest::mouseMove(View(), {34, 15});
    EXPECT_EQ(CellLine(), QString());
}

// A rectangle drawn with Select takes the whole cells it meets; Alt at the release keeps it as
// drawn, and so does a grid that is not shown. One that meets no cell stays as drawn.
TEST_F(TileGridTest, TheSelectionSnapsToWholeCellsUnlessAltIsHeld) {
    SetGrid(kSheetGrid);
    Key(Qt::Key_S);
    struct Case {
        const char* name;
        QPoint from, to;
        Qt::KeyboardModifiers atRelease;
        Rect expected;
    };
    const Case cases[] = {
        {"across two columns and two rows", {20, 5}, {35, 16}, {}, {17, 2, 43, 24}},
        {"dragged up and left", {35, 16}, {20, 5}, {}, {17, 2, 43, 24}},
        {"from a gap into a cell", {15, 12}, {19, 16}, {}, {17, 14, 29, 24}},
        {"Alt at the release", {20, 5}, {35, 16}, Qt::AltModifier, {20, 5, 35, 16}},
        {"within a gap", {29, 4}, {31, 9}, {}, {29, 4, 31, 9}},
        {"right of the last column", {58, 4}, {62, 9}, {}, {58, 4, 62, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A press inside the last selection would move it: select none first.
        Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_FALSE(doc.Tools.HasSelection);
        QTest::mousePress(View(), Qt::LeftButton, {}, c.from);
        QTest::mouseMove(View(), (c.from + c.to) / 2);
        QTest::mouseMove(View(), c.to);
        QTest::mouseRelease(View(), Qt::LeftButton, c.atRelease, c.to);
        ASSERT_TRUE(doc.Tools.HasSelection);
        EXPECT_EQ(Selected(), c.expected);
    }
    Key(Qt::Key_G, Qt::ShiftModifier);
    Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::mousePress(View(), Qt::LeftButton, {}, {20, 5});
    QTest::mouseMove(View(), {35, 16});
    QTest::mouseRelease(View(), Qt::LeftButton, {}, {35, 16});
    EXPECT_EQ(Selected(), (Rect{20, 5, 35, 16})) << "the grid is hidden";
    EXPECT_TRUE(doc.WorkBitmap() == original) << "selecting writes nothing";
}

// A double-click with Select selects the cell under it; in a gap, with another tool or with the
// grid hidden it selects no cell.
TEST_F(TileGridTest, ADoubleClickSelectsTheCellUnderThePointer) {
    SetGrid(kSheetGrid);
    Key(Qt::Key_S);
    DoubleClick({35, 30});
    EXPECT_EQ(Selected(), (Rect{31, 26, 43, 36}));
    DoubleClick({4, 47});
    EXPECT_EQ(Selected(), (Rect{3, 38, 15, 48})) << "the last row, on the picture's edge";
    DoubleClick({30, 30});
    EXPECT_TRUE(Selected().isEmpty()) << "a gap: the click's empty selection";

    Key(Qt::Key_G, Qt::ShiftModifier);
    DoubleClick({35, 30});
    EXPECT_TRUE(Selected().isEmpty()) << "the grid is hidden";
    Key(Qt::Key_G, Qt::ShiftModifier);
    Key(Qt::Key_I);  // Pick Color: a double-click is two presses, as ever
    DoubleClick({35, 30});
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_TRUE(doc.WorkBitmap() == original);
}

// Frame 3 onto frame 4 by the keyboard: double-click, Ctrl+C, double-click the next cell,
// Ctrl+Shift+V (at the selection's corner), Enter. Frame 4 is then frame 3 byte for byte, nothing
// else changed, and one Undo gives the picture back.
TEST_F(TileGridTest, AFrameIsCopiedOntoTheNextByTheKeyboard) {
    SetGrid(kSheetGrid);
    Key(Qt::Key_S);
    DoubleClick({50, 5});  // frame 3: column 3 of row 0, at 45, 2
    ASSERT_EQ(Selected(), (Rect{45, 2, 57, 12}));
    Key(Qt::Key_C, Qt::ControlModifier);
    DoubleClick({8, 20});  // frame 4: column 0 of row 1, at 3, 14
    ASSERT_EQ(Selected(), (Rect{3, 14, 15, 24}));
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(doc.Floating());
    EXPECT_EQ(doc.Floating()->Area(), (Rect{3, 14, 15, 24}));
    Key(Qt::Key_Return);
    ASSERT_FALSE(doc.Floating());

    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool frame4 = x >= 3 && x < 15 && y >= 14 && y < 24;
            const int expected =
                frame4 ? original.indexRow(y - 12)[x + 42] : original.indexRow(y)[x];
            ASSERT_EQ(doc.WorkBitmap().indexRow(y)[x], expected) << "at " << x << ", " << y;
        }
    EXPECT_EQ(doc.PaletteColors(), original.palette());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(doc.WorkBitmap() == original) << "one Undo";
}

// The dialog by the keyboard: it opens on the picture's guess (16 of 8 and 16) with the cell
// width selected; Enter takes the values typed, Escape gives them up, a refused value keeps it
// open with that field selected; the next opening shows the grid last set.
TEST_F(TileGridTest, TheDialogAnswersTheKeyboard) {
    EXPECT_FALSE(window->TileGrids().ShownGrid()) << "nothing is shown unasked";
    OpenDialog([](TileGridDialog& dialog) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.CellWidth);
        EXPECT_EQ(dialog.CellWidth->selectedText(), QStringLiteral("16"));
        EXPECT_EQ(dialog.CellHeight->text(), QStringLiteral("16"));
        ASSERT_EQ(dialog.GuessButtons.size(), 2u);
        EXPECT_EQ(dialog.GuessButtons[0]->text(), QStringLiteral("8 \u00D7 8"));
        EXPECT_EQ(dialog.GuessButtons[1]->text(), QStringLiteral("16 \u00D7 16"));
        QTest::keyClicks(dialog.CellWidth, QStringLiteral("99"));
        QTest::keyClick(dialog.CellWidth, Qt::Key_Escape);
    });
    EXPECT_FALSE(window->TileGrids().ShownGrid()) << "Escape applies nothing";

    OpenDialog([&](TileGridDialog& dialog) {
        // A guess fills both sizes; the offset typed stays.
        dialog.GuessButtons[0]->click();
        dialog.OffsetX->setFocus();
        dialog.OffsetX->selectAll();
        QTest::keyClicks(dialog.OffsetX, QStringLiteral("4"));
        // Refused values keep the dialog open with the field at fault selected.
        struct Refusal {
            QLineEdit* field;
            QString text;
            QString message;
        };
        const Refusal refusals[] = {
            {dialog.CellHeight, "0", "The cell height must be from 1 to 16384."},
            {dialog.Gap, "-1", "The gap between cells must be from 0 to 16384."},
            {dialog.OffsetY, "2x", "'2x' is not a valid integer value"},
        };
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.text.toStdString());
            const QString before = r.field->text();
            r.field->setText(r.text);
            prompts.expectMessage(r.message);
            QTest::keyClick(dialog.CellWidth, Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), r.field);
            EXPECT_EQ(r.field->selectedText(), r.text);
            r.field->setText(before);
        }
        QTest::keyClick(dialog.CellWidth, Qt::Key_Return);
    });
    EXPECT_EQ(window->TileGrids().ShownGrid(), (TileGrid{8, 8, 4, 0, 0}));
    EXPECT_TRUE(ActionOf(*window, "ShowTileGrid1")->isChecked());

    OpenDialog([](TileGridDialog& dialog) {
        EXPECT_EQ(dialog.CellWidth->text(), QStringLiteral("8")) << "the grid last set";
        EXPECT_EQ(dialog.OffsetX->text(), QStringLiteral("4"));
        dialog.CancelButton->click();
    });
}

// A picture whose sides share none of 8, 16, 32 and 64 offers no guesses.
TEST_F(TileGridTest, APictureOfNoSheetSizeOffersNoGuesses) {
    PutPicture(50, 30, std::vector<std::uint8_t>(50 * 30, 1));
    OpenDialog([](TileGridDialog& dialog) {
        EXPECT_TRUE(dialog.GuessButtons.empty());
        EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("TileGuesses"))->isHidden());
        QTest::keyClick(dialog.CellWidth, Qt::Key_Escape);
    });
}

// One run of the editor over a settings file: its own document and window.
struct EditorRun {
    EditorRun(Prompts& prompts, const std::string& settingsPath) {
        window = std::make_unique<Tfrm_Main>(doc, prompts);
        if (!settingsPath.empty())
            window->UseSettings(
                std::make_unique<QSettings>(ToQString(settingsPath), QSettings::IniFormat));
        window->show();
        doc.InstallPicture(IndexedPicture(
            kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight, 3), doc.PaletteColors()));
        doc.MarkSaved();
        window->ShowDocumentState();
    }
    ImageDocument doc;
    std::unique_ptr<Tfrm_Main> window;
};

// The grid set and shown in one run is there at the next start; turned off, it stays off; a
// start without settings remembers nothing.
TEST(TileGridSettings, TheGridAndWhetherItIsShownSurviveARestart) {
    ScriptedPrompts prompts;
    TempDir dir;
    const std::string settings = dir.path("settings.ini");
    {
        EditorRun run(prompts, settings);
        ModalAnswerer answer(
            [](QWidget* modal) { TypeGrid(*qobject_cast<TileGridDialog*>(modal), kSheetGrid); });
        ActionOf(*run.window, "TileGrid1")->trigger();
        ASSERT_EQ(run.window->TileGrids().ShownGrid(), kSheetGrid);
        EXPECT_TRUE(run.window->close());
    }
    {
        EditorRun run(prompts, settings);
        EXPECT_EQ(run.window->TileGrids().ShownGrid(), kSheetGrid);
        EXPECT_TRUE(ActionOf(*run.window, "ShowTileGrid1")->isChecked());
        ActionOf(*run.window, "ShowTileGrid1")->trigger();
        EXPECT_TRUE(run.window->close());
    }
    {
        EditorRun run(prompts, settings);
        EXPECT_FALSE(run.window->TileGrids().ShownGrid());
        EXPECT_EQ(run.window->TileGrids().Grid(), kSheetGrid);
        // Shown again, the remembered grid comes back, not a guess.
        ActionOf(*run.window, "ShowTileGrid1")->trigger();
        EXPECT_EQ(run.window->TileGrids().ShownGrid(), kSheetGrid);
    }
    {
        EditorRun run(prompts, std::string());
        EXPECT_FALSE(run.window->TileGrids().ShownGrid()) << "no settings: nothing remembered";
    }
    prompts.verifyAllUsed();
}

}  // namespace
