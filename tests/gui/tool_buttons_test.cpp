// The seven tool buttons and the options box under them, driven with real clicks and presses.

#include <QButtonGroup>
#include <QFrame>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include "main_window_fixture.h"
#include "support/named_widgets.h"
#include "ui/draw_options.h"
#include "ui/tool_buttons.h"
#include "widgets/bitmap_image.h"

using namespace quarn;

namespace {

// Drives the tool buttons and the options box through synthetic mouse events and checks the result
// in three places: the button group, the document's tool settings and the pixels the box paints. A
// test usually clicks a button first, because that choice decides what the box shows and how a
// press on it is read. It then presses a point in the box and compares pen size, fill style or a
// grabbed picture. Settings live in the document and carry over from one click to the next within
// a test, so the order of clicks matters. Two plain tests need no window and call the press
// function and the glyph drawing directly.
class ToolButtonsTest : public MainWindowTest {
protected:
    QToolButton* Button(const char* name) { return FindNamed<QToolButton>(*window, name); }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    // Collects names in the order of kToolButtons. Callers compare the whole list, so a second
    // button left down fails as surely as the right one being up.
    std::vector<QString> DownButtons() {
        std::vector<QString> down;
        for (const ToolButtonRow& row : kToolButtons)
            if (Button(row.name)->isChecked()) down.push_back(QString::fromLatin1(row.name));
        return down;
    }
    // Coordinates are the box's own, with 0, 0 at its top left corner. The release follows at the
    // same point so that no button is still held when the next press comes.
    void PressOptions(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(window->Drawing().DrawOptions(), button, {}, QPoint(x, y));
        QTest::mouseRelease(window->Drawing().DrawOptions(), button, {}, QPoint(x, y));
    }
    // The options box as it paints now.
    QImage OptionsPicture() { return window->Drawing().DrawOptions()->grab().toImage(); }
    PackedColor ShownAt(const QImage& picture, int x, int y) {
        return FromQColor(picture.pixelColor(x, y));
    }
    // Read from the box's own palette, so the expected background follows whatever style the tests
    // run under.
    PackedColor ButtonFace() {
        return FromQColor(window->Drawing().DrawOptions()->palette().color(QPalette::Button));
    }
};

TEST_F(ToolButtonsTest, ButtonsHaveTheirHintsPlacesAndGlyphsAndNoneIsDownAtStart) {
    struct Case {
        const char* name;
        const char* hint;
        QRect place;
        Tool tool;
    } cases[] = {
        {"DrawButton", "Brush", {8, 344, 33, 33}, Tool::Brush},
        {"FloodFill", "Fill", {87, 344, 33, 33}, Tool::Fill},
        {"RectButton", "Rectangle", {8, 392, 33, 33}, Tool::Rectangle},
        {"SelectButton", "Select", {47, 392, 33, 33}, Tool::Select},
        {"PickButton", "Pick Color", {87, 392, 33, 33}, Tool::PickColor},
        {"CircleButton", "Ellipse", {8, 440, 33, 33}, Tool::Ellipse},
        {"LineButton", "Line", {87, 440, 33, 33}, Tool::Line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QToolButton* b = Button(c.name);
        // An assertion, since the lines below dereference the pointer.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), c.hint);
        EXPECT_EQ(b->geometry(), c.place);
        EXPECT_EQ(b->parentWidget(), window->Panel1());
        EXPECT_TRUE(b->isCheckable());
        EXPECT_FALSE(b->isChecked());
        // The group id is the numeric value of the tool, which lets the next test compare
        // checkedId with the tool directly.
        EXPECT_EQ(window->Drawing().ToolGroup()->id(b), static_cast<int>(c.tool));
        EXPECT_FALSE(b->icon().isNull());
    }
    // Before the first choice there is no tool and the pen size is 0; the size of 5 comes only
    // with a click on Brush or Line.
    EXPECT_EQ(window->Drawing().Tools().CurrentTool, Tool::None);
    EXPECT_EQ(doc.Tools.PenSize, 0);
    EXPECT_EQ(doc.Tools.ShapeFillMode, 0);
    // 113 by 145 gives columns 0 to 112 and rows 0 to 144, the limits the later presses and pixel
    // checks use. The bevel has the same rectangle.
    EXPECT_EQ(window->Drawing().DrawOptions()->geometry(), QRect(8, 488, 113, 145));
    EXPECT_EQ(window->Drawing().Bevel1()->geometry(), QRect(8, 488, 113, 145));
}

TEST_F(ToolButtonsTest, ExactlyOneButtonStaysDownOnceChosenEvenWhenClickedAgain) {
    // Some names come twice in a row: a second click on a checked button must leave it down and
    // its tool current.
    const std::pair<const char*, Tool> sequence[] = {
        {"RectButton", Tool::Rectangle}, {"RectButton", Tool::Rectangle},
        {"LineButton", Tool::Line},      {"PickButton", Tool::PickColor},
        {"PickButton", Tool::PickColor}, {"DrawButton", Tool::Brush},
        {"FloodFill", Tool::Fill},       {"CircleButton", Tool::Ellipse},
        {"SelectButton", Tool::Select},  {"SelectButton", Tool::Select},
    };
    for (auto [name, tool] : sequence) {
        SCOPED_TRACE(name);
        Click(name);
        EXPECT_EQ(DownButtons(), std::vector<QString>{QString::fromLatin1(name)});
        EXPECT_EQ(window->Drawing().Tools().CurrentTool, tool);
        EXPECT_EQ(window->Drawing().ToolGroup()->checkedId(), static_cast<int>(tool));
    }
    // A right click is no choice.
    QTest::mouseClick(Button("LineButton"), Qt::RightButton);
    EXPECT_EQ(window->Drawing().Tools().CurrentTool, Tool::Select);
    EXPECT_EQ(DownButtons(), std::vector<QString>{QStringLiteral("SelectButton")});
}

TEST_F(ToolButtonsTest, BrushAndLineResetThePenSizeSelectSetsOneOthersKeepIt) {
    Click("DrawButton");
    EXPECT_EQ(doc.Tools.PenSize, 5);
    // x 100 lies in the band from 76 to 110, which chooses 15, so the Line click below has a value
    // other than 5 to reset.
    PressOptions(100, 10);
    EXPECT_EQ(doc.Tools.PenSize, 15);
    Click("LineButton");
    EXPECT_EQ(doc.Tools.PenSize, 5);
    PressOptions(30, 10);
    PressOptions(60, 10);
    EXPECT_EQ(doc.Tools.PenSize, 10);
    // 10 is neither the 5 of Brush and Line nor the 1 of Select, so a button that wrongly set
    // either size would show here.
    for (const char* keeper : {"FloodFill", "RectButton", "PickButton", "CircleButton"}) {
        Click(keeper);
        EXPECT_EQ(doc.Tools.PenSize, 10) << keeper;
    }
    Click("DrawButton");
    EXPECT_EQ(doc.Tools.PenSize, 5);
    Click("SelectButton");
    EXPECT_EQ(doc.Tools.PenSize, 1);
    Click("RectButton");
    EXPECT_EQ(doc.Tools.PenSize, 1);
}

TEST_F(ToolButtonsTest, TheSelectButtonClearsTheSelectionEveryTimeOtherButtonsKeepIt) {
    InstallGreyPalette();
    PutPicture(160, 120, std::vector<std::uint8_t>(160 * 120, 200));
    doc.Tools.Selection = {10, 50, 10, 50};
    doc.Tools.HasSelection = true;
    // The selection was written straight into the document, so the view is drawn again before its
    // bitmap is read.
    Screen().PresentImage();
    // Counts black pixels in column 10 over the 41 rows from 10 to 50, each comparison adding 0 or
    // 1. The picture is filled with index 200, which leaves the outline as the source of black.
    const auto outlineDots = [this] {
        int dots = 0;
        for (int y = 10; y <= 50; ++y) dots += Screen().ViewBitmap.colorAt(10, y) == kBlack;
        return dots;
    };
    ASSERT_GT(outlineDots(), 5);  // the dotted outline's left edge
    for (const char* keeper :
         {"DrawButton", "FloodFill", "RectButton", "PickButton", "CircleButton", "LineButton"}) {
        Click(keeper);
        EXPECT_TRUE(doc.Tools.HasSelection) << keeper;
    }
    Click("SelectButton");
    EXPECT_FALSE(doc.Tools.HasSelection);
    // Nothing presents the image between the click and this count, so the click itself has to
    // redraw the view.
    EXPECT_EQ(outlineDots(), 0);
    // Set again while Select is already down, to show that the clearing hangs on the click and not
    // on a change of tool.
    doc.Tools.HasSelection = true;
    Click("SelectButton");  // already down
    EXPECT_FALSE(doc.Tools.HasSelection);
}

// Where a press on the options box falls decides the choice; the bands are wider than the cells.
TEST_F(ToolButtonsTest, OptionPressBandsChooseSizesAndFillStyles) {
    struct Case {
        const char* button;
        int x, y;
        int penSize;   // expected after the press; Brush and Line start at 5
        int fillMode;  // expected after the press; starts at whatever the row before left
    } cases[] = {
        {"DrawButton", 0, 1, 1, 0},      {"DrawButton", 20, 30, 1, 0},
        {"DrawButton", 21, 10, 5, 0},    {"DrawButton", 45, 10, 5, 0},
        {"DrawButton", 46, 10, 10, 0},   {"DrawButton", 51, 10, 10, 0},  // left of the 10 cell
        {"DrawButton", 75, 10, 10, 0},   {"DrawButton", 76, 10, 15, 0},
        {"DrawButton", 79, 10, 15, 0},   {"DrawButton", 110, 10, 15, 0},  // left of the 15 cell
        {"DrawButton", 111, 10, 5, 0},   {"DrawButton", 50, 31, 5, 0},    // no band: unchanged
        {"LineButton", 50, 10, 10, 0},   {"LineButton", 5, 140, 5, 0},
        {"RectButton", 50, 36, 5, 1},    {"RectButton", 50, 35, 5, 0},  // bands meet at 35/36
        {"RectButton", 50, 75, 5, 1},    {"RectButton", 50, 76, 5, 1},  // below: unchanged
        {"CircleButton", 50, 140, 5, 1}, {"CircleButton", 112, 0, 5, 0},
        {"FloodFill", 50, 10, 5, 0},     {"PickButton", 10, 50, 5, 0},
        {"SelectButton", 10, 10, 1, 0},
    };
    // The rows share one window and their order matters. The press at 50, 36 sets fill style 1,
    // 50, 35 sets it back to 0, 50, 75 sets 1 again, and the two rows after that expect the 1 to
    // remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " at " << c.x << ", " << c.y);
        Click(c.button);
        // These two buttons keep the pen size, so it is set here to make their rows independent of
        // the row before. The shape rows have no such help: they rely on the last Line row leaving
        // 5.
        if (std::string(c.button) == "FloodFill" || std::string(c.button) == "PickButton")
            doc.Tools.PenSize = 5;
        // Odd x presses with the right button and even x with the left, so 20 is a left press and
        // 21 a right one. Both must choose alike.
        PressOptions(c.x, c.y, c.x % 2 ? Qt::RightButton : Qt::LeftButton);
        EXPECT_EQ(doc.Tools.PenSize, c.penSize);
        EXPECT_EQ(doc.Tools.ShapeFillMode, c.fillMode);
    }
}

TEST(DrawOptionsPress, RepaintsExactlyWhenABandWasHit) {
    struct Case {
        Tool tool;
        int x, y;
        bool repaint;
    } cases[] = {
        {Tool::Brush, 50, 10, true},      {Tool::Brush, 111, 10, true},
        {Tool::Brush, 50, 31, false},     {Tool::Line, 5, 30, true},
        {Tool::Rectangle, 50, 76, true},  {Tool::Ellipse, 0, 144, true},
        {Tool::None, 10, 10, false},      {Tool::Fill, 10, 10, false},
        {Tool::PickColor, 10, 10, false}, {Tool::Select, 10, 10, false},
    };
    for (const Case& c : cases) {
        // 7 is none of the sizes the box offers. Both values start afresh for each row, so no
        // press affects the next.
        int penSize = 7;
        int fillMode = 0;
        // The result is not a report that a value changed: Rectangle at 50, 76 expects true,
        // although the table above shows the fill style staying as it was there.
        EXPECT_EQ(PressDrawOptions(c.tool, c.x, c.y, penSize, fillMode), c.repaint)
            << static_cast<int>(c.tool) << " at " << c.x << ", " << c.y;
    }
}

TEST_F(ToolButtonsTest, AtStartTheOptionsBoxIsEmptyAndPressesDoNothing) {
    for (QPoint at : {QPoint(5, 5), QPoint(50, 10), QPoint(50, 50), QPoint(112, 144)}) {
        PressOptions(at.x(), at.y());
        EXPECT_EQ(doc.Tools.PenSize, 0);
        EXPECT_EQ(doc.Tools.ShapeFillMode, 0);
    }
    const QImage shown = OptionsPicture();
    // A step of 3 checks a grid instead of every pixel. A highlighted cell, 23 columns wide for
    // size 10, could not slip between the samples.
    for (int y = 1; y < kDrawOptionsHeight; y += 3)
        for (int x = 1; x < kDrawOptionsWidth; x += 3)
            ASSERT_EQ(ShownAt(shown, x, y), ButtonFace()) << x << ", " << y;
}

TEST_F(ToolButtonsTest, TheSizeCellsShowTheChosenSizeAndFourSamples) {
    Click("DrawButton");
    PressOptions(48, 10);  // size 10, in the band left of its cell
    const QImage shown = OptionsPicture();
    // The highlighted cell spans columns 52 to 74 and reaches row 29. Row 5 is used for most
    // checks because it lies above the dots, the largest of which starts near row 8.
    EXPECT_EQ(ShownAt(shown, 60, 5), kHighlightBlue);
    EXPECT_EQ(ShownAt(shown, 52, 29), kHighlightBlue);
    EXPECT_EQ(ShownAt(shown, 74, 1), kHighlightBlue);
    EXPECT_EQ(ShownAt(shown, 51, 5), ButtonFace());  // the cell begins at 52
    EXPECT_EQ(ShownAt(shown, 75, 5), ButtonFace());
    EXPECT_EQ(ShownAt(shown, 60, 30), ButtonFace());
    EXPECT_EQ(ShownAt(shown, 10, 5), ButtonFace());  // other cells are not highlighted
    EXPECT_EQ(ShownAt(shown, 90, 5), ButtonFace());
    // The samples: black dots of about their width around (10, 15), (33, 15), (63, 15), (95, 15).
    const struct { int x, width; } samples[] = {{10, 2}, {33, 5}, {63, 10}, {95, 15}};
    // The 21 columns around each centre hold one dot only: the window for 63 is 53 to 73, while
    // the dot at 95 begins near 88. One pixel either way allows for how a round dot is rasterised.
    for (auto s : samples) {
        SCOPED_TRACE(s.x);
        int dark = 0;
        for (int x = s.x - 10; x <= s.x + 10; ++x) dark += ShownAt(shown, x, 15) == kBlack;
        EXPECT_GE(dark, s.width - 1);
        EXPECT_LE(dark, s.width + 1);
        EXPECT_EQ(ShownAt(shown, s.x, 15), kBlack);
    }
    // Nine rows below its centre, well past the edge of a dot 5 wide.
    EXPECT_EQ(ShownAt(shown, 33, 24), ButtonFace());
    EXPECT_EQ(ShownAt(shown, 95, 22), kBlack);  // the 15 dot reaches 7 rows down
}

TEST_F(ToolButtonsTest, TheFillStylesShowOutlineAndFilledSamplesWithTheChoiceHighlighted) {
    Click("CircleButton");
    QImage shown = OptionsPicture();
    // Column 3 is left of the sample's frame, which begins at 5, so it shows the cell's own
    // background.
    EXPECT_EQ(ShownAt(shown, 3, 20), kHighlightBlue);    // outline chosen
    EXPECT_EQ(ShownAt(shown, 112, 39), kHighlightBlue);  // runs to the right edge
    EXPECT_EQ(ShownAt(shown, 3, 40), ButtonFace());
    EXPECT_EQ(ShownAt(shown, 5, 20), kBlack);  // the outline sample's frame
    EXPECT_EQ(ShownAt(shown, 109, 20), kBlack);
    EXPECT_EQ(ShownAt(shown, 110, 20), kHighlightBlue);
    // The inside of the outline sample is painted in the button face, so the highlight shows only
    // around it.
    EXPECT_EQ(ShownAt(shown, 50, 20), ButtonFace());
    EXPECT_EQ(ShownAt(shown, 50, 60), kFilledSampleColor);
    EXPECT_EQ(ShownAt(shown, 5, 60), ButtonFace());  // its frame is the button face
    EXPECT_EQ(ShownAt(shown, 3, 100), ButtonFace());

    // Row 38 is still inside the highlighted outline cell, which runs to row 39, but the filled
    // band already starts at 36. The press therefore chooses filled.
    PressOptions(20, 38);  // filled, by the band that ends at 75
    Click("RectButton");   // the choice is shared by both shapes
    // The earlier picture is a snapshot, so it has to be grabbed again after each change.
    shown = OptionsPicture();
    EXPECT_EQ(doc.Tools.ShapeFillMode, 1);
    EXPECT_EQ(ShownAt(shown, 3, 20), ButtonFace());
    EXPECT_EQ(ShownAt(shown, 3, 40), kHighlightBlue);
    EXPECT_EQ(ShownAt(shown, 112, 79), kHighlightBlue);
    EXPECT_EQ(ShownAt(shown, 3, 80), ButtonFace());
    EXPECT_EQ(ShownAt(shown, 50, 60), kFilledSampleColor);

    // The fill style is still 1 here. With a shape tool these two points would show the highlight
    // and the filled sample, so the button face proves that the box is empty.
    for (const char* empty : {"FloodFill", "PickButton", "SelectButton"}) {
        Click(empty);
        shown = OptionsPicture();
        EXPECT_EQ(ShownAt(shown, 3, 40), ButtonFace()) << empty;
        EXPECT_EQ(ShownAt(shown, 50, 60), ButtonFace()) << empty;
    }
}

// The glyphs must read at the buttons' size: each has a fair amount of dark ink, inside the
// button, and no two are alike.
TEST(ToolGlyphs, EachGlyphIsDrawnAndDistinct) {
    std::vector<QImage> glyphs;
    for (const ToolButtonRow& row : kToolButtons) {
        const QImage glyph = ToolGlyph(row.tool).pixmap(24, 24).toImage();
        int ink = 0;
        // Loops over the image's real size, since an icon may return a pixmap of another size than
        // the 24 by 24 asked for. Ink is judged by opacity alone, so the transparent background
        // does not count.
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x) ink += qAlpha(glyph.pixel(x, y)) > 128;
        EXPECT_GT(ink, 25) << row.name;
        // Compares with the glyphs gathered so far, before this one is added, so each pair is
        // compared once and none with itself.
        for (const QImage& other : glyphs) EXPECT_NE(glyph, other) << row.name;
        glyphs.push_back(glyph);
    }
}

}  // namespace
