// The press, move and release machine with each tool, driven with view coordinates on a document
// with a fake view.

#include <algorithm>

#include "formats/raw_format.h"
#include "screen/screen_view.h"
#include "tool_fixture.h"

using namespace quarn;

namespace {

using Bar = ViewPort::Bar;

TEST_F(ToolFixture, APressOutsideTheShownPictureIsIgnored) {
    machine.CurrentTool = Tool::Brush;
    doc.Tools.PenSize = 5;
    const int width = screen.ViewBitmap.width();
    machine.Press(PointerButton::Left, width, 10);
    machine.Press(PointerButton::Left, 10, screen.ViewBitmap.height());
    machine.Press(PointerButton::Left, -1, 10);
    EXPECT_EQ(doc.Tools.PressedButton, 0);
    EXPECT_TRUE(doc.History().PictureAt(doc, 0).isEmpty()) << "no base snapshot";
    machine.Release(PointerButton::Left, 10, 10);
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(doc.Pixels(), loaded);

    machine.Press(PointerButton::Right, width - 1, 10);
    EXPECT_EQ(doc.Tools.PressedButton, 2);
}

TEST_F(ToolFixture, PickColorAndNoToolRecordNothing) {
    for (Tool tool : {Tool::None, Tool::PickColor}) {
        Drag(tool, {{40, 40}, {60, 60}});
        EXPECT_EQ(pushes, 0);
        EXPECT_EQ(doc.History().Top(), 0);
        EXPECT_FALSE(undoEnabled);
        EXPECT_TRUE(doc.ImageSaved());
    }
    EXPECT_EQ(doc.History().PictureAt(doc, 0), doc.WorkBitmap())
        << "the press took the base snapshot";
}

TEST_F(ToolFixture, ABrushClickAt4XPaintsAFivePixelDot) {
    screen.ZoomFactor = 4;
    screen.PresentImage();
    doc.Tools.PenSize = 5;
    Click(Tool::Brush, 100, 100);  // picture (25, 25)
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(doc.History().Top(), 1);
    EXPECT_FALSE(doc.ImageSaved());
    EXPECT_TRUE(undoEnabled);
    EXPECT_EQ(PixelAt(25, 25), kDrawIndex);
    EXPECT_GE(DrawnInRow(25), 4);
    EXPECT_LE(DrawnInRow(25), 6);
    EXPECT_GE(DrawnInColumn(25), 4);
    EXPECT_LE(DrawnInColumn(25), 6);

    // About twenty view pixels across on the view, which the release did not redraw.
    int across = 0;
    for (int x = 0; x < screen.ViewBitmap.width(); ++x)
        across += screen.ViewBitmap.indexRow(100)[x] == kDrawIndex;
    EXPECT_GE(across, 17);
    EXPECT_LE(across, 23);
    EXPECT_EQ(doc.Tools.AnchorX, 0);
    EXPECT_EQ(doc.Tools.AnchorY, 0);
}

// The stroke leaves the selection to the right, where nothing is painted and the anchor stays on
// the crossed edge; coming back in, the next segment starts from that edge.
TEST_F(ToolFixture, TheBrushGoesOnFromTheEdgeItCrossed) {
    Drag(Tool::Select, {{10, 10}, {50, 50}});
    doc.Tools.PenSize = 1;
    machine.CurrentTool = Tool::Brush;
    machine.Press(PointerButton::Left, 30, 30);
    machine.Move(80, 30);
    EXPECT_EQ(doc.Tools.AnchorX, 50);
    EXPECT_EQ(doc.Tools.AnchorY, 30);
    machine.Move(40, 30);
    machine.Release(PointerButton::Left, 40, 30);

    EXPECT_EQ(PixelAt(30, 30), kDrawIndex) << "the press's dot";
    for (int x = 31; x <= 40; ++x) EXPECT_EQ(PixelAt(x, 30), LoadedAt(x, 30)) << "x " << x;
    for (int x = 41; x <= 50; ++x) EXPECT_EQ(PixelAt(x, 30), kDrawIndex) << "x " << x;
    for (int x = 51; x <= 80; ++x) EXPECT_EQ(PixelAt(x, 30), LoadedAt(x, 30)) << "x " << x;
    EXPECT_EQ(pushes, 1);
}

TEST_F(ToolFixture, AReversedSelectionConfinesTheBrushToNothing) {
    Drag(Tool::Select, {{50, 50}, {10, 10}});
    EXPECT_EQ(doc.Tools.Selection.X1, 50);
    EXPECT_EQ(doc.Tools.Selection.X2, 10);
    doc.Tools.PenSize = 5;
    Drag(Tool::Brush, {{30, 30}, {40, 35}, {20, 25}});
    EXPECT_EQ(doc.Pixels(), loaded);
    EXPECT_EQ(pushes, 1) << "the stroke is still an edit";

    Drag(Tool::Line, {{30, 30}, {40, 40}});
    EXPECT_EQ(PixelAt(35, 35), kDrawIndex) << "the line ignores the selection";
}

TEST_F(ToolFixture, At10XAfterScrollingTheBrushLandsUnderThePointer) {
    screen.ZoomFactor = 10;
    screen.PresentImage();
    ASSERT_TRUE(view.horizontal.visible);
    view.moveBar(Bar::Horizontal, 300);
    view.moveBar(Bar::Vertical, 200);
    doc.Tools.PenSize = 1;
    Click(Tool::Brush, 55, 47);  // picture ((55 + 300) / 10, (47 + 200) / 10)
    EXPECT_EQ(PixelAt(35, 24), kDrawIndex);
    EXPECT_EQ(std::count(doc.Pixels().begin(), doc.Pixels().end(), kDrawIndex), 1);

    // A stroke converts the anchor with the offsets of the moment it draws.
    Drag(Tool::Brush, {{105, 47}, {205, 47}});
    for (int x = 40; x < 50; ++x) EXPECT_EQ(PixelAt(x, 24), kDrawIndex) << "x " << x;
    EXPECT_EQ(PixelAt(50, 24), LoadedAt(50, 24));
}

TEST_F(ToolFixture, RectangleOutlinesTakeTheLastPenWidth) {
    // First thing after start: a one-pixel frame.
    Drag(Tool::Rectangle, {{20, 20}, {80, 60}});
    EXPECT_EQ(PixelAt(20, 40), kDrawIndex);
    EXPECT_EQ(PixelAt(21, 40), LoadedAt(21, 40));
    EXPECT_EQ(PixelAt(19, 40), LoadedAt(19, 40));
    EXPECT_EQ(PixelAt(50, 40), LoadedAt(50, 40)) << "an outline leaves the inside alone";

    // After a brush dab at size 15: a frame fifteen pixels wide.
    doc.Tools.PenSize = 15;
    Click(Tool::Brush, 250, 150);
    doc.Tools.PenSize = 1;  // the Select button, say: the working pen keeps 15
    Drag(Tool::Rectangle, {{120, 20}, {220, 120}});
    EXPECT_EQ(DrawnInRow(70), 2 * 15) << "both sides of the frame, 15 pixels each";
    EXPECT_EQ(PixelAt(120 - 7, 70), kDrawIndex);
    EXPECT_EQ(PixelAt(120 + 7, 70), kDrawIndex);
    EXPECT_EQ(PixelAt(170, 70), LoadedAt(170, 70));
}

TEST_F(ToolFixture, AFilledEllipseAfterAnOutlineRectangleIsFilled) {
    Drag(Tool::Rectangle, {{20, 20}, {80, 60}});
    EXPECT_EQ(doc.WorkCanvas.brush().style, BrushStyle::Clear);
    doc.Tools.ShapeFillMode = 1;
    Drag(Tool::Ellipse, {{100, 50}, {160, 110}});
    EXPECT_EQ(PixelAt(130, 80), kDrawIndex);
    EXPECT_EQ(PixelAt(110, 80), kDrawIndex);
    EXPECT_EQ(PixelAt(101, 51), LoadedAt(101, 51)) << "the box's corner lies outside";

    doc.Tools.ShapeFillMode = 0;
    Drag(Tool::Ellipse, {{200, 50}, {260, 110}});
    EXPECT_EQ(PixelAt(230, 80), LoadedAt(230, 80)) << "an arc has nothing inside";
    EXPECT_EQ(PixelAt(200, 80), kDrawIndex);
}

// The release presents the picture afresh: the rubber band gives way to the figure on the view
// at once, and the screen is told once.
TEST_F(ToolFixture, TheReleaseShowsTheFigureInPlaceOfTheRubberBand) {
    machine.CurrentTool = Tool::Rectangle;
    machine.Press(PointerButton::Left, 20, 20);
    machine.Move(50, 40);
    machine.Move(80, 60);
    const int white = screen.ViewBitmap.nearestIndex(kWhite);
    // The hatch of the rubber band is on the view, where the picture is not white.
    int hatch = 0;
    for (int y = 22; y < 58; ++y)
        for (int x = 22; x < 78; ++x)
            hatch += screen.ViewBitmap.indexRow(y)[x] == white && WorkAt(x, y) != white;
    EXPECT_GT(hatch, 50);

    const int repaintsBefore = view.repaints;
    machine.Release(PointerButton::Left, 80, 60);
    EXPECT_EQ(PixelAt(20, 40), kDrawIndex) << "the picture holds the rectangle";
    EXPECT_EQ(view.repaints, repaintsBefore + 1);
    for (int y = 0; y < kHeight; ++y)
        ASSERT_TRUE(std::equal(doc.WorkBitmap().indexRow(y), doc.WorkBitmap().indexRow(y) + kWidth,
                               screen.ViewBitmap.indexRow(y)))
            << "row " << y;
}

// What Brush and Fill draw at the press is on the view canvas already: the screen is told at the
// press without a redraw of the whole view; the release, which records the step, shows exactly the
// picture once more (the view's own drawing of a magnified stroke may differ at its edges).
TEST_F(ToolFixture, BrushAndFillPressesTellTheScreenOnceAndRedrawNothing) {
    struct Case {
        Tool tool;
        int x, y;
    };
    for (const Case& c : {Case{Tool::Brush, 100, 100}, Case{Tool::Fill, 200, 150}}) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        ASSERT_NE(screen.ViewBitmap.indexRow(c.y)[c.x], kDrawIndex);
        doc.Tools.PenSize = 5;
        machine.CurrentTool = c.tool;
        const int repaintsBefore = view.repaints;
        machine.Press(PointerButton::Left, c.x, c.y);
        EXPECT_EQ(view.repaints, repaintsBefore + 1);
        EXPECT_EQ(screen.ViewBitmap.indexRow(c.y)[c.x], kDrawIndex);
        machine.Release(PointerButton::Left, c.x, c.y);
        EXPECT_EQ(view.repaints, repaintsBefore + 2) << "the release shows the picture once";
        const Bitmap shown = screen.ViewBitmap;
        screen.RedrawView(screen.ZoomFactor);
        EXPECT_TRUE(shown == screen.ViewBitmap) << "the screen shows exactly the picture";
    }
    // A press that draws nothing tells the screen nothing.
    for (Tool tool : {Tool::PickColor, Tool::Rectangle, Tool::Select}) {
        machine.CurrentTool = tool;
        const int repaintsBefore = view.repaints;
        machine.Press(PointerButton::Left, 100, 100);
        EXPECT_EQ(view.repaints, repaintsBefore) << static_cast<int>(tool);
        machine.Release(PointerButton::Left, 100, 100);
    }
}

TEST_F(ToolFixture, TheLineRubberBandFollowsThePointerOnTheView) {
    doc.Tools.PenSize = 5;
    machine.CurrentTool = Tool::Line;
    machine.Press(PointerButton::Left, 20, 100);
    machine.Move(200, 100);
    EXPECT_EQ(screen.ViewBitmap.indexRow(100)[150], kDrawIndex);
    EXPECT_EQ(doc.Pixels(), loaded) << "nothing on the picture before the release";
    machine.Move(20, 180);
    EXPECT_NE(screen.ViewBitmap.indexRow(100)[150], kDrawIndex) << "the old band is gone";
    machine.Release(PointerButton::Left, 20, 180);
    EXPECT_EQ(PixelAt(20, 140), kDrawIndex);
    EXPECT_EQ(PixelAt(150, 100), LoadedAt(150, 100));
}

TEST_F(ToolFixture, AFillOnItsOwnColourIsStillAnEdit) {
    Click(Tool::Fill, 5, 5);
    EXPECT_EQ(PixelAt(5, 5), kDrawIndex);
    const UnsetBytes filled = doc.Pixels();
    doc.MarkSaved();
    Click(Tool::Fill, 5, 5);
    EXPECT_EQ(doc.Pixels(), filled);
    EXPECT_EQ(pushes, 2);
    EXPECT_EQ(doc.History().Top(), 2);
    EXPECT_FALSE(doc.ImageSaved());
}

TEST_F(ToolFixture, AFillStopsAtAnotherIndexOfTheSameColour) {
    Palette palette = DistinctPalette();
    palette[6] = palette[5];
    Bitmap halves(kWidth, kHeight);
    halves.setPalette(palette);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) halves.indexRow(y)[x] = x < 100 ? 5 : 6;
    doc.ReplacePicture(halves);
    screen.PresentImage();
    Click(Tool::Fill, 10, 10);
    for (int y = 0; y < kHeight; ++y) {
        ASSERT_EQ(std::count(doc.Pixels().begin() + y * kWidth,
                             doc.Pixels().begin() + y * kWidth + 100, kDrawIndex),
                  100);
        ASSERT_EQ(std::count(doc.Pixels().begin() + y * kWidth + 100,
                             doc.Pixels().begin() + (y + 1) * kWidth, 6),
                  kWidth - 100);
    }
}

TEST_F(ToolFixture, PickColorReadsTheViewAndTheOutline) {
    Click(Tool::PickColor, 100, 100);
    EXPECT_EQ(doc.Tools.CurrentColorIndex, PatternAt(100, 100));
    EXPECT_EQ(CurrentColor(doc), DistinctPalette()[PatternAt(100, 100)]);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(doc.WorkCanvas.pen().paint, Paint::Index(PatternAt(100, 100)));

    Drag(Tool::Select, {{21, 20}, {60, 60}});
    const int black = doc.WorkBitmap().nearestIndex(kBlack);
    ASSERT_EQ(screen.ViewBitmap.indexRow(20)[21], black) << "the outline passes here";
    ASSERT_NE(PatternAt(21, 20), black);
    Click(Tool::PickColor, 21, 20);
    EXPECT_EQ(doc.Tools.CurrentColorIndex, black);
    EXPECT_EQ(CurrentColor(doc), DistinctPalette()[black]);
    EXPECT_EQ(doc.WorkCanvas.brush().paint, Paint::Index(black));
    EXPECT_EQ(pushes, 0);
}

TEST_F(ToolFixture, SelectKeepsDragOrderAndShiftsOnlyAtTheTop) {
    screen.ZoomFactor = 2;
    screen.PresentImage();
    Drag(Tool::Select, {{101, 81}, {30, 41}, {21, 11}});
    EXPECT_TRUE(doc.Tools.HasSelection);
    EXPECT_EQ(doc.Tools.Selection.X1, 50);
    EXPECT_EQ(doc.Tools.Selection.Y1, 40);
    EXPECT_EQ(doc.Tools.Selection.X2, 10);
    EXPECT_EQ(doc.Tools.Selection.Y2, 5);
    EXPECT_EQ(doc.Tools.AnchorX, 101) << "the anchor keeps the press point";
    EXPECT_EQ(doc.History().Top(), 0);
    EXPECT_TRUE(doc.ImageSaved());
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(doc.Pixels(), loaded);
}

struct DeleteCase {
    const char* name;
    int fromX, fromY, toX, toY;
};

const DeleteCase kDeleteCases[] = {
    {"DraggedDownRight", 10, 10, 50, 50},
    {"DraggedUpLeft", 50, 50, 10, 10},
    {"DraggedDownLeft", 50, 10, 10, 50},
};

class DeleteTable : public ToolFixture, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTable, ClearsTheRectangleBetweenTheCorners) {
    const DeleteCase& c = GetParam();
    Drag(Tool::Select, {{c.fromX, c.fromY}, {c.toX, c.toY}});
    doc.Tools.BackgroundIndex = 177;
    EXPECT_TRUE(machine.DeleteSelectedArea());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 10 && x < 50 && y >= 10 && y < 50;
            ASSERT_EQ(PixelAt(x, y), inside ? 177 : LoadedAt(x, y)) << x << ", " << y;
        }
    EXPECT_FALSE(doc.ImageSaved());
    EXPECT_EQ(doc.History().Top(), 1) << "the clearing is one undo step";
    EXPECT_EQ(pushes, 1);
    EXPECT_TRUE(doc.Tools.HasSelection);
    EXPECT_EQ(screen.ViewBitmap.indexRow(30)[30], 177) << "the view shows the cleared rectangle";
    Undo();
    EXPECT_EQ(doc.Pixels(), loaded);
    EXPECT_TRUE(doc.WorkBitmap() == doc.History().PictureAt(doc, 0));
}

INSTANTIATE_TEST_SUITE_P(Delete, DeleteTable, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolFixture, DeleteThatClearsNoPixelLeavesThePictureSaved) {
    EXPECT_FALSE(machine.DeleteSelectedArea()) << "no selection";

    Drag(Tool::Select, {{30, 30}, {30, 30}});
    EXPECT_TRUE(machine.DeleteSelectedArea());
    EXPECT_EQ(doc.Pixels(), loaded);
    EXPECT_TRUE(doc.ImageSaved());
    EXPECT_EQ(pushes, 0) << "no step for a clearing of no pixel";

    // After Close image there is no picture on show to change.
    Drag(Tool::Select, {{10, 10}, {50, 50}});
    doc.ClosePicture();
    doc.MarkSaved();
    EXPECT_TRUE(machine.DeleteSelectedArea());
    EXPECT_TRUE(doc.ImageSaved());
    EXPECT_TRUE(doc.WorkBitmap().isEmpty());
    EXPECT_EQ(pushes, 0);
}

// Every edit, saved as a raw file, changes only the bytes of the pixels it drew: all others stay
// as loaded.
struct EditCase {
    const char* name;
    Tool tool;
    int penSize;
    int fillMode;
    std::vector<std::pair<int, int>> points;
    Rect drawn;  // picture pixels the figure may cover
    bool changes;
};

const EditCase kEditCases[] = {
    {"Brush", Tool::Brush, 5, 0, {{30, 30}, {60, 40}, {90, 35}}, {27, 27, 94, 44}, true},
    {"Line", Tool::Line, 10, 0, {{20, 100}, {90, 150}, {150, 130}}, {14, 94, 157, 137}, true},
    {"RectangleOutline", Tool::Rectangle, 1, 0, {{40, 40}, {120, 90}}, {40, 40, 120, 90}, true},
    {"RectangleFilled", Tool::Rectangle, 1, 1, {{120, 90}, {40, 40}}, {40, 40, 120, 90}, true},
    {"EllipseOutline", Tool::Ellipse, 1, 0, {{40, 40}, {120, 90}}, {40, 40, 120, 90}, true},
    {"EllipseFilled", Tool::Ellipse, 1, 1, {{40, 40}, {120, 90}}, {40, 40, 120, 90}, true},
    {"Fill", Tool::Fill, 1, 0, {{5, 5}}, {5, 5, 6, 6}, true},
    {"Select", Tool::Select, 1, 0, {{40, 40}, {120, 90}}, {}, false},
    {"PickColor", Tool::PickColor, 1, 0, {{40, 40}}, {}, false},
};

class EditTable : public ToolFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTable, ChangesOnlyThePixelsItDrew) {
    const EditCase& c = GetParam();
    doc.Tools.PenSize = c.penSize;
    doc.Tools.ShapeFillMode = c.fillMode;
    machine.CurrentTool = c.tool;
    machine.Press(PointerButton::Left, c.points.front().first, c.points.front().second);
    for (std::size_t i = 1; i < c.points.size(); ++i)
        machine.Move(c.points[i].first, c.points[i].second);
    machine.Release(PointerButton::Left, c.points.back().first, c.points.back().second);
    if (c.tool == Tool::PickColor) {
        ASSERT_NE(doc.Tools.CurrentColorIndex, kDrawIndex);
    }

    // The raw file's bytes, made from Pixels as Save image writes them.
    ASSERT_EQ(doc.Pixels().size(), static_cast<std::size_t>(SizeForWidth(kWidth)));
    const std::vector<std::uint8_t> saved(doc.Pixels().begin(),
                                          doc.Pixels().begin() + SizeForWidth(kWidth));
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t byte = saved[static_cast<std::size_t>(y) * kWidth + x];
            if (byte == LoadedAt(x, y)) continue;
            ++changed;
            ASSERT_TRUE(x >= c.drawn.left && x < c.drawn.right && y >= c.drawn.top &&
                        y < c.drawn.bottom)
                << "changed outside the figure at " << x << ", " << y;
            ASSERT_EQ(byte, kDrawIndex) << x << ", " << y;
        }
    EXPECT_EQ(changed > 0, c.changes) << changed << " bytes changed";
    if (c.changes && c.fillMode == 1 && c.tool == Tool::Rectangle) {
        EXPECT_EQ(changed, c.drawn.width() * c.drawn.height());
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditTable, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A tool chosen while the button is still held (from the keyboard) does not take over the stroke
// under way: the tool that began it finishes it, so the edit reaches Pixels and the history.
TEST_F(ToolFixture, AToolChosenMidStrokeDoesNotTakeItOver) {
    machine.CurrentTool = Tool::Fill;
    machine.Press(PointerButton::Right, 5, 5);
    machine.CurrentTool = Tool::Select;
    machine.Move(40, 40);
    machine.Release(PointerButton::Right, 40, 40);
    EXPECT_EQ(pushes, 1);
    EXPECT_FALSE(doc.Tools.HasSelection);
    EXPECT_EQ(PixelAt(5, 5), kDrawIndex);
    EXPECT_EQ(doc.Pixels(),
              std::vector<std::uint8_t>(doc.WorkBitmap().indexRow(0),
                                        doc.WorkBitmap().indexRow(0) + doc.Pixels().size()));

    // The next press belongs to the tool now down.
    Drag(Tool::Select, {{10, 10}, {20, 20}});
    EXPECT_TRUE(doc.Tools.HasSelection);
}

// A press while a stroke is under way (its release went to a dialog, or a second button was
// pressed during the drag): what the stroke painted is kept as an edit, and a figure that was not
// drawn yet is given up rather than drawn later.
TEST_F(ToolFixture, APressDuringAStrokeKeepsWhatItPainted) {
    machine.CurrentTool = Tool::Fill;
    machine.Press(PointerButton::Left, 5, 5);  // its release never comes
    machine.CurrentTool = Tool::Select;
    machine.Press(PointerButton::Left, 10, 10);
    machine.Release(PointerButton::Left, 20, 20);
    EXPECT_EQ(pushes, 1);
    EXPECT_EQ(PixelAt(5, 5), kDrawIndex);
    EXPECT_TRUE(doc.Tools.HasSelection);

    machine.CurrentTool = Tool::Rectangle;
    machine.Press(PointerButton::Left, 30, 30);
    machine.Move(60, 60);
    const UnsetBytes before = doc.Pixels();
    machine.CurrentTool = Tool::Brush;
    doc.Tools.PenSize = 5;           // as the Brush button sets it
    doc.Tools.HasSelection = false;  // the selection would confine the brush
    machine.Press(PointerButton::Right, 100, 100);
    machine.Release(PointerButton::Right, 100, 100);
    EXPECT_EQ(pushes, 2);  // the brush dab alone
    EXPECT_EQ(PixelAt(30, 30), before[30 * kWidth + 30]);
    EXPECT_EQ(PixelAt(100, 100), kDrawIndex);
}
