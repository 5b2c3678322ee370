// The drawing tools on the real view: pointer and key events as the user gives them, the undo
// history through the Edit menu, and what reaches the file when the picture is saved.

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <string>

#include "document/current_color.h"
#include "main_window_fixture.h"
#include "picture_dialogs.h"
#include "ui/draw_options.h"
#include "ui/image_view.h"
#include "ui/palette_panel.h"
#include "window_items.h"

using namespace quarn;

namespace {

using Answer = Prompts::Answer;

constexpr int kInk = 200;  // the drawing colour: entry 200, grey 200

class ToolStrokesTest : public MainWindowTest {
protected:
    // Entry i is grey i, so an index tells its colour; black is entry 0 only.
    void UseGreyPalette() {
        Palette grey{};
        for (int i = 0; i < 256; ++i) grey[static_cast<std::size_t>(i)] = PackColor(i, i, i);
        doc.InstallPalette(grey);
    }
    // Loads a raw picture of these bytes through File > Load image and draws with entry kInk.
    void Load(const std::vector<std::uint8_t>& bytes, const std::string& name = "picture.kiv") {
        UseGreyPalette();
        // The test's palette is no change of the picture being replaced: the load asks nothing.
        doc.MarkSaved();
        original = bytes;
        path = dir.write(name, bytes);
        LoadThroughMenu(path);
        ASSERT_TRUE(window->Image1()->isVisible());
        window->Panel2()->ShowCurrentColor(kInk);
    }
    void LoadUniform(std::size_t bytes = 64000, std::uint8_t index = 7) {
        Load(std::vector<std::uint8_t>(bytes, index));
    }
    void Choose(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    void PressOptions(int x, int y) {
        QTest::mouseClick(window->Drawing().DrawOptions(), Qt::LeftButton, {}, QPoint(x, y));
    }

    void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mousePress(window->Image1(), b, {}, at);
    }
    void Move(QPoint to) { QTest::mouseMove(window->Image1(), to); }
    void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
        QTest::mouseRelease(window->Image1(), b, {}, at);
    }
    void Drag(QPoint from, QPoint to, Qt::MouseButton b = Qt::LeftButton) {
        Press(from, b);
        Move((from + to) / 2);
        Move(to);
        Release(to, b);
    }
    void ClickView(QPoint at) {
        Press(at);
        Release(at);
    }

    std::uint8_t PixelAt(int x, int y) const {
        return doc.Pixels()[static_cast<std::size_t>(y) * doc.ImageWidth() + x];
    }
    UnsetBytes Pixels() const { return doc.Pixels(); }

    std::vector<std::uint8_t> original;
    std::string path;
};

// ---- Brush ----------------------------------------------------------------------------------

TEST_F(ToolStrokesTest, ABrushClickAtFourXPaintsAFivePixelDotAndRecordsOneStep) {
    LoadUniform();
    QTest::mouseClick(window->findChild<QToolButton*>("ZoomButtonx4"), Qt::LeftButton);
    Choose(window->Drawing().DrawButton());
    ASSERT_EQ(doc.Tools.PenSize, 5);
    ClickView({42, 42});  // picture pixel (10, 10)

    int minX = 1000, maxX = -1, minY = 1000, maxY = -1, painted = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (PixelAt(x, y) == kInk) {
                ++painted;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_GE(maxX - minX + 1, 4);
    EXPECT_LE(maxX - minX + 1, 6);
    EXPECT_GE(maxY - minY + 1, 4);
    EXPECT_LE(maxY - minY + 1, 6);
    EXPECT_LE(std::abs((minX + maxX) - 20), 1);  // centred on (10, 10)
    EXPECT_LE(std::abs((minY + maxY) - 20), 1);
    EXPECT_EQ(std::count(doc.Pixels().begin(), doc.Pixels().end(), kInk), painted);

    // On the view the dot is about 20 view pixels across.
    int shown = 0;
    for (int x = 0; x < 100; ++x)
        shown += Screen().ViewBitmap.colorAt(x, 42) == PackColor(kInk, kInk, kInk);
    EXPECT_GE(shown, 16);
    EXPECT_LE(shown, 24);

    EXPECT_EQ(doc.History().Top(), 1);
    EXPECT_EQ(doc.History().Newest(), 1);
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled());
    EXPECT_FALSE(ActionOf(*window, "Redo1")->isEnabled());
    EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
    EXPECT_FALSE(doc.ImageSaved());
}

TEST_F(ToolStrokesTest, ABrushStrokeAtTenXAfterScrollingLandsUnderThePointer) {
    LoadUniform(307200);  // 640 x 480
    QTest::mouseClick(window->findChild<QToolButton*>("ZoomButtonx10"), Qt::LeftButton);
    window->Image1()->horizontalBar()->setValue(1234);
    window->Image1()->verticalBar()->setValue(567);
    ASSERT_EQ(Screen().ViewOffsetX, 1234);
    ASSERT_EQ(Screen().ViewOffsetY, 567);
    Choose(window->Drawing().DrawButton());
    PressOptions(10, 10);  // size 1
    ASSERT_EQ(doc.Tools.PenSize, 1);

    Press({100, 50});                                    // picture (133, 61)
    for (int x = 150; x <= 300; x += 50) Move({x, 52});  // picture y stays 61
    Release({300, 52});

    std::vector<int> paintedRow61;
    for (int x = 0; x < 640; ++x)
        if (PixelAt(x, 61) == kInk) paintedRow61.push_back(x);
    ASSERT_FALSE(paintedRow61.empty());
    EXPECT_EQ(paintedRow61.front(), 133);
    EXPECT_EQ(paintedRow61.back(), 152);  // a one-pixel segment stops before its end, 153
    EXPECT_EQ(paintedRow61.size(), 20u);
    EXPECT_EQ(std::count(doc.Pixels().begin(), doc.Pixels().end(), kInk), 20);
}

// Qt grabs the pointer for the view at the press: moves and the release outside it still arrive.
TEST_F(ToolStrokesTest, ABrushDragThatLeavesTheViewKeepsDrawingAndEnds) {
    LoadUniform();  // 320 x 200 at 1X; the view is 705 wide
    Choose(window->Drawing().DrawButton());
    PressOptions(10, 10);  // size 1
    Press({300, 100});
    Move({760, 100});  // over the right-hand panel
    Move({200, 150});
    Move({-20, 150});  // left of the window
    Release({-20, 150});

    for (int x = 300; x < 320; ++x) EXPECT_EQ(PixelAt(x, 100), kInk) << x;  // 300 to 760
    for (int x = 0; x < 200; ++x) EXPECT_EQ(PixelAt(x, 150), kInk) << x;    // 200 to -20
    EXPECT_NE(PixelAt(250, 125), kInk);  // no short cut from (300, 100) to (200, 150)
    EXPECT_EQ(doc.Tools.PressedButton, 0);
    EXPECT_EQ(doc.History().Top(), 1);
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled());
}

TEST_F(ToolStrokesTest, EveryMouseButtonDrawsAndAPressBesideThePictureIsIgnored) {
    LoadUniform();
    Choose(window->Drawing().DrawButton());
    Drag({20, 20}, {40, 20}, Qt::RightButton);
    Drag({20, 40}, {40, 40}, Qt::MiddleButton);
    EXPECT_EQ(PixelAt(30, 20), kInk);
    EXPECT_EQ(PixelAt(30, 40), kInk);
    EXPECT_EQ(doc.History().Top(), 2);
    const auto before = Pixels();
    Drag({320, 50}, {100, 50});  // one pixel right of the picture
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(doc.History().Top(), 2);
}

// ---- What the screen shows at once ---------------------------------------------------------

// The screen's 32-bit picture is what the next paint of the view draws. It is taken before each
// edit, as the paint after loading takes it, so only a change made known to the view shows in it.
class ShownAtOnceTest : public ToolStrokesTest {
protected:
    QRgb ShownAt(QPoint at) { return window->Image1()->shownImage().pixel(at); }
    // Pixels of the screen's picture that differ from the picture itself (shown at 1X).
    int ShownDifferingFromPicture() {
        const QImage shown = window->Image1()->shownImage();
        int differing = 0;
        for (int y = 0; y < doc.ImageHeight(); ++y)
            for (int x = 0; x < doc.ImageWidth(); ++x) {
                const int i = PixelAt(x, y);
                differing += shown.pixel(x, y) != qRgb(i, i, i);
            }
        return differing;
    }
    static constexpr QRgb kInkShown = qRgb(kInk, kInk, kInk);
    static constexpr QRgb kLoadedShown = qRgb(7, 7, 7);
};

TEST_F(ShownAtOnceTest, AFillOrABrushDabIsOnTheScreenAtThePressBeforeAnyMove) {
    struct Case {
        const char* tool;
        QToolButton* (ToolCommands::*button)() const;
        QRgb farAway;  // (300, 190), far from the press at (40, 40)
    };
    const Case cases[] = {{"Fill", &ToolCommands::FloodFill, kInkShown},
                          {"Brush", &ToolCommands::DrawButton, kLoadedShown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        LoadUniform();
        Choose((window->Drawing().*c.button)());
        ASSERT_EQ(ShownAt({40, 40}), kLoadedShown);

        Press({40, 40});
        EXPECT_EQ(ShownAt({40, 40}), kInkShown);
        EXPECT_EQ(ShownAt({300, 190}), c.farAway);
        Release({40, 40});
        EXPECT_EQ(ShownDifferingFromPicture(), 0);
        EXPECT_EQ(PixelAt(40, 40), kInk);
    }
}

TEST_F(ShownAtOnceTest, AShapeReplacesItsRubberBandOnTheScreenAtTheRelease) {
    struct Case {
        const char* tool;
        QToolButton* (ToolCommands::*button)() const;
    };
    const Case cases[] = {{"Line", &ToolCommands::LineButton},
                          {"Rectangle", &ToolCommands::RectButton},
                          {"Ellipse", &ToolCommands::CircleButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        LoadUniform();
        Choose((window->Drawing().*c.button)());
        Press({20, 20});
        Move({70, 50});
        Move({120, 80});
        // The rubber band is on the screen, not yet in the picture.
        EXPECT_GT(ShownDifferingFromPicture(), 0);
        Release({120, 80});
        EXPECT_GT(std::count(doc.Pixels().begin(), doc.Pixels().end(), kInk), 0);
        EXPECT_EQ(ShownDifferingFromPicture(), 0);
    }
}

TEST_F(ShownAtOnceTest, TheDeleteKeyShowsTheClearedRectangleAtOnce) {
    LoadUniform();
    Choose(window->Drawing().SelectButton());
    Drag({10, 10}, {50, 30});
    ASSERT_EQ(ShownAt({30, 20}), kLoadedShown);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Image1()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window->windowHandle(), Qt::Key_Delete);
    EXPECT_EQ(ShownAt({30, 20}), qRgb(0, 0, 0));
    EXPECT_EQ(ShownAt({60, 20}), kLoadedShown);
}

// ---- Pick Color ---------------------------------------------------------------------------

TEST_F(ToolStrokesTest, PickColorShowsThePickedEntryInTheSwatchesAndRecordsNothing) {
    std::vector<std::uint8_t> bytes(64000, 7);
    bytes[60 * 320 + 90] = 77;
    Load(bytes);
    Choose(window->Drawing().PickButton());
    ClickView({90, 60});
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 77);
    EXPECT_EQ(CurrentColor(doc), PackColor(77, 77, 77));
    EXPECT_EQ(window->Panel2()->pb_color->color(), PackColor(77, 77, 77));
    EXPECT_EQ(window->Panel2()->lb_red->text(), "77");
    EXPECT_EQ(window->Panel2()->pb_green->color(), PackColor(0, 77, 0));
    EXPECT_EQ(doc.History().Top(), 0);
    EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
    EXPECT_TRUE(doc.ImageSaved());
}

// ---- Undo and Redo through the Edit menu ----------------------------------------------------

TEST_F(ToolStrokesTest, ElevenStrokesAndElevenUndosGiveBackTheFirstPicture) {
    LoadUniform();
    Choose(window->Drawing().DrawButton());
    for (int i = 0; i < 11; ++i) ClickView({20 + 20 * i, 30});
    EXPECT_EQ(doc.History().Top(), 11);
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(ActionOf(*window, "Undo1")->isEnabled()) << i;
        ActionOf(*window, "Undo1")->trigger();
        EXPECT_EQ(std::count(doc.Pixels().begin(), doc.Pixels().end(), kInk) > 0, i < 10) << i;
    }
    EXPECT_EQ(doc.Pixels(), original);
    EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
    EXPECT_TRUE(ActionOf(*window, "Redo1")->isEnabled());
    // A disabled item does nothing.
    ActionOf(*window, "Undo1")->trigger();
    EXPECT_EQ(doc.History().Top(), 0);
    // Redo walks forward again to the last stroke.
    for (int i = 0; i < 11; ++i) ActionOf(*window, "Redo1")->trigger();
    EXPECT_FALSE(ActionOf(*window, "Redo1")->isEnabled());
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled());
    EXPECT_EQ(doc.History().Top(), 11);
    EXPECT_EQ(PixelAt(220, 30), kInk);
}

TEST_F(ToolStrokesTest, TwelveStrokesDropTheFirstPicture) {
    LoadUniform();
    Choose(window->Drawing().DrawButton());
    ClickView({20, 30});
    const auto afterFirst = Pixels();
    for (int i = 1; i < 12; ++i) ClickView({20 + 20 * i, 30});
    for (int i = 0; i < 11; ++i) ActionOf(*window, "Undo1")->trigger();
    EXPECT_EQ(doc.Pixels(), afterFirst);
    EXPECT_NE(doc.Pixels(), original);
    EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
}

// A new stroke after an Undo drops the undone step: Redo has nothing left and is off.
TEST_F(ToolStrokesTest, UndoThenANewStrokeLeavesNothingToRedo) {
    LoadUniform();
    Choose(window->Drawing().DrawButton());
    ClickView({20, 30});
    ClickView({60, 30});
    ActionOf(*window, "Undo1")->trigger();
    EXPECT_TRUE(ActionOf(*window, "Redo1")->isEnabled());
    ClickView({100, 30});
    EXPECT_EQ(doc.History().Newest(), doc.History().Top());
    EXPECT_FALSE(ActionOf(*window, "Redo1")->isEnabled());
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled());
    const auto afterStroke = Pixels();
    // Its shortcut, even forced through, changes nothing.
    ActionOf(*window, "Redo1")->setEnabled(true);
    ActionOf(*window, "Redo1")->trigger();
    EXPECT_EQ(doc.Pixels(), afterStroke);
    EXPECT_EQ(PixelAt(60, 30), 7);  // the undone stroke stays undone
    EXPECT_FALSE(ActionOf(*window, "Redo1")->isEnabled());
}

TEST_F(ToolStrokesTest, TheShortcutsRunUndoAndRedo) {
    LoadUniform();
    Choose(window->Drawing().DrawButton());
    ClickView({20, 30});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc.Pixels(), original);
    QTest::keyClick(window->windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(PixelAt(20, 30), kInk);
}

TEST_F(ToolStrokesTest, QuittingAfterAnUndoOfASavedPictureAsksTheClosingQuestion) {
    LoadUniform();
    Choose(window->Drawing().DrawButton());
    ClickView({20, 30});
    ClickView({60, 30});
    SaveThroughMenu(dir.path("saved.kiv"));
    ASSERT_TRUE(doc.ImageSaved());
    ActionOf(*window, "Undo1")->trigger();
    EXPECT_FALSE(doc.ImageSaved());
    EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
    prompts.expectClosingQuestion(Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
}

// No false alarm: after strokes and a successful save, quitting asks nothing, with Undo enabled.
TEST_F(ToolStrokesTest, QuittingAfterASaveAsksNothing) {
    LoadUniform();
    Choose(window->Drawing().DrawButton());
    ClickView({20, 30});
    ClickView({60, 30});
    prompts.expectClosingQuestion(Answer::Cancel);  // unsaved strokes: asked
    EXPECT_FALSE(window->close());
    SaveThroughMenu(dir.path("saved.kiv"));
    ASSERT_TRUE(ActionOf(*window, "Undo1")->isEnabled());
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ToolStrokesTest, LoadAndCloseResetTheHistory) {
    LoadUniform();
    Choose(window->Drawing().DrawButton());
    ClickView({20, 30});
    ClickView({60, 30});
    ActionOf(*window, "Undo1")->trigger();
    ASSERT_TRUE(ActionOf(*window, "Redo1")->isEnabled());

    // The strokes are unsaved: the closing question comes first.
    prompts.expectClosingQuestion(Answer::No);
    LoadThroughMenu(path);  // the file still holds the first picture
    EXPECT_EQ(doc.History().Top(), 0);
    EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
    EXPECT_FALSE(ActionOf(*window, "Redo1")->isEnabled());
    // The first press on the new picture takes its base snapshot.
    ClickView({100, 30});
    ActionOf(*window, "Undo1")->trigger();
    EXPECT_EQ(doc.Pixels(), original);

    ClickView({100, 30});
    prompts.expectClosingQuestion(Answer::No);
    ActionOf(*window, "Closeimage1")->trigger();
    EXPECT_EQ(doc.History().Top(), 0);
    EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
    EXPECT_FALSE(ActionOf(*window, "Redo1")->isEnabled());
    EXPECT_FALSE(ActionOf(*window, "Saveas1")->isEnabled());
}

// ---- Select and the Delete key --------------------------------------------------------------

class DeleteKeyTest : public ToolStrokesTest {
protected:
    void SelectByDrag(QPoint from, QPoint to) {
        Choose(window->Drawing().SelectButton());
        Drag(from, to);
    }
    // The Delete key as the platform delivers it: to the widget with the focus, the view.
    void PressDeleteWithTheViewFocused() {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->Image1()->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), window->Image1());
        QTest::keyClick(window->windowHandle(), Qt::Key_Delete);
    }
};

TEST_F(DeleteKeyTest, DeleteAfterASelectDragClearsTheColumnsAndRowsBeforeTheEndCorner) {
    Load(RandomBytes(64000, 11));
    SelectByDrag({10, 10}, {50, 30});
    ASSERT_TRUE(doc.Tools.HasSelection);
    EXPECT_EQ(doc.Tools.Selection.X1, 10);
    EXPECT_EQ(doc.Tools.Selection.X2, 50);
    EXPECT_EQ(doc.Tools.Selection.Y1, 10);
    EXPECT_EQ(doc.Tools.Selection.Y2, 30);
    EXPECT_TRUE(doc.ImageSaved());  // a selection is no edit
    EXPECT_EQ(doc.Pixels(), original);

    PressDeleteWithTheViewFocused();
    auto expected = original;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 50; ++x) expected[static_cast<std::size_t>(y) * 320 + x] = 0;
    EXPECT_EQ(doc.Pixels(), expected);
    EXPECT_TRUE(doc.Tools.HasSelection);
    EXPECT_FALSE(doc.ImageSaved());
    EXPECT_TRUE(ActionOf(*window, "Saveas1")->isEnabled());
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled()) << "the clearing is an undo step";
    // The cleared rectangle is protected by the closing question.
    prompts.expectClosingQuestion(Answer::Cancel);
    EXPECT_FALSE(window->close());
}

// Every command that changes the picture is one step of the history: Undo gives back the picture
// before it (size, indices and palette) byte for byte, Redo the picture after it.
TEST_F(DeleteKeyTest, UndoAndRedoOfEachPictureCommandRestoreThePictureByteForByte) {
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"Delete",
         [this] {
             SelectByDrag({10, 10}, {50, 30});
             PressDeleteWithTheViewFocused();
         }},
        {"Resize",
         [this] {
             RunResize(ActionOf(*window, "Resize1"), {"160", "100"});
         }},
        {"Resize 2",
         [this] {
             RunResize(ActionOf(*window, "Resize2"), {"640", "480"});
         }},
        {"Change depth", [this] { RunDepth(ActionOf(*window, "ChangeDepth"), "1", "Button1"); }},
        {"Paste Image",
         [this] {
             QImage image(40, 30, QImage::Format_RGB32);
             for (int y = 0; y < 30; ++y)
                 for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgb(x * 6, y * 8, 90));
             QGuiApplication::clipboard()->setImage(image);
             prompts.expectClosingQuestion(Answer::No);  // the stroke is an unsaved change
             ActionOf(*window, "PasteImage1")->trigger();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, (i * 7) & 0xFF, 255 - i);
        doc.InstallPalette(palette);
        Load(RandomBytes(64000, 14));
        // A stroke first: the command's step is not the history's first.
        Choose(window->Drawing().DrawButton());
        Drag({100, 100}, {120, 110});
        const Bitmap before = doc.WorkBitmap();
        const UnsetBytes beforePixels = doc.Pixels();

        c.change();
        const Bitmap after = doc.WorkBitmap();
        const UnsetBytes afterPixels = doc.Pixels();
        ASSERT_FALSE(after == before) << "the command changed the picture";
        ASSERT_TRUE(ActionOf(*window, "Undo1")->isEnabled());

        ActionOf(*window, "Undo1")->trigger();
        EXPECT_TRUE(doc.WorkBitmap() == before);
        EXPECT_EQ(doc.Pixels(), beforePixels);
        EXPECT_EQ(doc.ImageWidth(), before.width());
        EXPECT_EQ(doc.ImageHeight(), before.height());
        EXPECT_EQ(doc.PaletteColors(), before.palette());
        EXPECT_EQ(Screen().ViewBitmap.width(), before.width()) << "the view shows the old size";
        ASSERT_TRUE(ActionOf(*window, "Redo1")->isEnabled());

        ActionOf(*window, "Redo1")->trigger();
        EXPECT_TRUE(doc.WorkBitmap() == after);
        EXPECT_EQ(doc.Pixels(), afterPixels);
        EXPECT_EQ(doc.ImageWidth(), after.width());
        EXPECT_EQ(doc.ImageHeight(), after.height());
        EXPECT_EQ(doc.PaletteColors(), after.palette());
        EXPECT_FALSE(ActionOf(*window, "Redo1")->isEnabled());
        doc.Tools.HasSelection = false;
    }
}

TEST_F(DeleteKeyTest, OtherKeysAndDeleteWithoutASelectionChangeNothing) {
    Load(RandomBytes(64000, 12));
    PressDeleteWithTheViewFocused();
    EXPECT_EQ(doc.Pixels(), original);
    SelectByDrag({10, 10}, {50, 30});
    QTest::keyClick(window->windowHandle(), Qt::Key_Backspace);
    QTest::keyClick(window->windowHandle(), Qt::Key_D);
    EXPECT_EQ(doc.Pixels(), original);
    EXPECT_TRUE(doc.ImageSaved());
}

TEST_F(DeleteKeyTest, DeleteAfterCloseImageEnablesNothing) {
    Load(RandomBytes(64000, 13));
    SelectByDrag({10, 10}, {50, 30});
    ActionOf(*window, "Closeimage1")->trigger();
    QTest::keyClick(window.get(), Qt::Key_Delete);
    EXPECT_FALSE(ActionOf(*window, "Saveas1")->isEnabled());
    EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
}

// ---- What reaches the file ------------------------------------------------------------------

// Each edit, saved as a raw file through the menu, changes only the pixels it drew; every other
// byte of the file is the loaded one.
TEST_F(DeleteKeyTest, EveryEditSavedAsARawFileChangesOnlyWhatItDrew) {
    // Random indices 10 to 255, with a block of index 3 for the fill.
    std::vector<std::uint8_t> bytes = RandomBytes(64000, 21);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(10 + b % 246);
    const QRect block(100, 50, 60, 40);
    for (int y = block.top(); y <= block.bottom(); ++y)
        for (int x = block.left(); x <= block.right(); ++x) bytes[y * 320 + x] = 3;

    struct Case {
        const char* name;
        std::function<void()> edit;
        QRect area;      // the only pixels that may change
        int ink;         // what they change to
        bool wholeArea;  // every pixel of the area changes
    };
    const std::vector<Case> cases{
        {"brush",
         [&] {
             Choose(window->Drawing().DrawButton());
             Drag({40, 40}, {80, 60});
         },
         QRect(QPoint(37, 37), QPoint(83, 63)), kInk, false},
        {"line",
         [&] {
             Choose(window->Drawing().LineButton());
             Drag({20, 100}, {120, 150});
         },
         QRect(QPoint(17, 97), QPoint(123, 153)), kInk, false},
        {"rectangle",
         [&] {
             Choose(window->Drawing().RectButton());
             Drag({180, 20}, {230, 60});
         },
         // the frame takes the pen width the line left (5), centred on the edge
         QRect(QPoint(177, 17), QPoint(232, 62)), kInk, false},
        {"filled ellipse",
         [&] {
             Choose(window->Drawing().CircleButton());
             PressOptions(50, 50);
             Drag({210, 100}, {300, 180});
         },
         QRect(QPoint(207, 97), QPoint(302, 182)), kInk, false},
        {"fill",
         [&] {
             Choose(window->Drawing().FloodFill());
             ClickView({130, 70});
         },
         block, kInk, true},
        {"delete",
         [&] {
             SelectByDrag({10, 150}, {60, 190});
             PressDeleteWithTheViewFocused();
         },
         QRect(QPoint(10, 150), QPoint(59, 189)), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(bytes, std::string(c.name) + ".kiv");
        doc.Tools.ShapeFillMode = 0;
        c.edit();
        const std::string saved = dir.path(std::string(c.name) + " saved.kiv");
        SaveThroughMenu(saved);
        const std::vector<std::uint8_t> written = ReadBytes(saved);
        ASSERT_EQ(written.size(), bytes.size());
        int changed = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * 320 + x;
                const bool inside = c.area.contains(x, y);
                if (written[i] != bytes[i]) {
                    ++changed;
                    ASSERT_TRUE(inside) << x << ", " << y;
                    ASSERT_EQ(written[i], c.ink) << x << ", " << y;
                } else if (c.wholeArea && inside) {
                    ASSERT_EQ(written[i], c.ink) << x << ", " << y;
                }
            }
        EXPECT_GT(changed, 40);
        EXPECT_TRUE(doc.ImageSaved());
    }
}

// A history budget the whole-picture fills outgrow (a fill of the 320 x 200 picture packs to a few
// hundred bytes): the read-out says nothing while every step is kept, then how many steps back
// are left once the budget dropped the oldest, and follows Undo; the steps left restore exactly.
TEST_F(ToolStrokesTest, TheReadOutSaysHowManyStepsTheHistoryBudgetLeft) {
    LoadUniform();
    QLabel* note = window->Panel1()->findChild<QLabel*>(QStringLiteral("HistoryNote"));
    ASSERT_NE(note, nullptr);
    Choose(window->Drawing().FloodFill());
    std::vector<UnsetBytes> after{Pixels()};
    for (int i = 1; i <= 2; ++i) {
        window->Panel2()->ShowCurrentColor(10 + i);
        ClickView({40, 40});
        after.push_back(Pixels());
    }
    EXPECT_EQ(note->text(), QString()) << "every step is kept";
    const std::size_t twoFills = doc.History().HeldBytes();
    ASSERT_GT(twoFills, 0u);
    doc.History().SetBudget(twoFills + twoFills / 4);
    for (int i = 3; i <= 6; ++i) {
        window->Panel2()->ShowCurrentColor(10 + i);
        ClickView({40, 40});
        after.push_back(Pixels());
        ASSERT_EQ(PixelAt(319, 199), 10 + i);
    }
    const int kept = doc.History().Top();
    ASSERT_TRUE(doc.History().TrimmedByBudget());
    ASSERT_GE(kept, 1);
    ASSERT_LT(kept, 6);
    EXPECT_EQ(
        note->text(),
        QStringLiteral("%1 step%2 back kept (history budget)").arg(kept).arg(kept == 1 ? "" : "s"));
    for (int k = 1; k <= kept; ++k) {
        ActionOf(*window, "Undo1")->trigger();
        ASSERT_EQ(Pixels(), after[static_cast<std::size_t>(6 - k)]) << "undo " << k;
        EXPECT_EQ(note->text(), QStringLiteral("%1 step%2 back kept (history budget)")
                                    .arg(kept - k)
                                    .arg(kept - k == 1 ? "" : "s"));
    }
    EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
}

}  // namespace
