// The drawing tools on a real X server: the main window with a tool chosen sits still (its options
// box paints once and stops), the options box on the screen is what it renders itself, and after
// a brush stroke with real pointer events on the view the window goes idle again; a fill shows at
// the press.

#include <QAction>
#include <QToolButton>

#include "ui/draw_options.h"
#include "xcb_main_window_fixture.h"

using namespace quarn;

namespace {

constexpr int kInk = 200;  // the brush's palette entry

class XcbToolsTest : public XcbMainWindowTest {
protected:
    void Choose(QToolButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(button->isChecked());
    }

    // The options box as the X server holds it equals the box's own offscreen rendering. The top
    // row and left column are the bevel beneath, which the box leaves unpainted (and its own
    // rendering leaves clear), so the comparison covers the rest.
    void ExpectOptionsBoxOnScreenAsRendered(const QString& what, QPoint highlighted) {
        SettleUntilQuiet(300);
        const QImage rendered =
            window->Drawing().DrawOptions()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage screen = ScreenPixelsOf(window->Drawing().DrawOptions());
        ASSERT_EQ(screen.size(), QSize(kDrawOptionsWidth, kDrawOptionsHeight));
        ASSERT_EQ(rendered.size(), screen.size());
        // Not two blank boxes: the chosen cell is highlighted in blue.
        EXPECT_EQ(Hex(rendered.pixel(highlighted)), Hex(qRgb(0, 0, 255)))
            << what.toStdString() << ": chosen cell not highlighted";
        ExpectSamePixels(screen, rendered,
                         QRect(1, 1, kDrawOptionsWidth - 1, kDrawOptionsHeight - 1), what);
    }
};

// Brush: the pen sizes, size 5 chosen (its cell spans columns 20 to 44 of the top band).
TEST_F(XcbToolsTest, IdleWithTheBrushChosenAndItsOptionsOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ASSERT_NO_FATAL_FAILURE(Choose(window->Drawing().DrawButton()));
    ASSERT_EQ(doc.Tools.PenSize, 5);
    ExpectIdleThenProbeCounted(window->Drawing().DrawOptions());
    KeepScreenshot(window.get(), QStringLiteral("main_window_brush.png"));
    ExpectOptionsBoxOnScreenAsRendered(QStringLiteral("the brush's options box"), QPoint(30, 5));
}

// Rectangle: the two fill styles, outline only chosen (its band is the top 40 rows).
TEST_F(XcbToolsTest, IdleWithTheRectangleChosenAndItsOptionsOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ASSERT_NO_FATAL_FAILURE(Choose(window->Drawing().RectButton()));
    ASSERT_EQ(doc.Tools.ShapeFillMode, 0);
    ExpectIdleThenProbeCounted(window->Drawing().DrawOptions());
    ExpectOptionsBoxOnScreenAsRendered(QStringLiteral("the rectangle's options box"), QPoint(2, 2));
}

// A brush stroke made of real pointer events on the view: the view shows it, and then nothing
// paints any more.
TEST_F(XcbToolsTest, IdleAgainAfterABrushStroke) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ASSERT_NO_FATAL_FAILURE(Choose(window->Drawing().DrawButton()));
    window->Panel2()->ShowCurrentColor(kInk);
    SettleUntilQuiet(300);
    ASSERT_FALSE(ActionOf(*window, "Undo1")->isEnabled());

    const QPoint from(20, 20), to(60, 20);
    QTest::mousePress(window->Image1(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window->Image1(), (from + to) / 2);
    QTest::mouseMove(window->Image1(), to);
    QTest::mouseRelease(window->Image1(), Qt::LeftButton, {}, to);
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled()) << "the stroke was not recorded";

    ExpectIdleThenProbeCounted(window->Image1());
    const QImage view = ScreenPixelsOf(window->Image1());
    for (const QPoint at : {from, (from + to) / 2, to})
        EXPECT_EQ(Hex(view.pixel(at)), Hex(EntryColor(palette, kInk)))
            << "the stroke is not on the screen at (" << at.x() << ", " << at.y() << ")";
}

// A Fill click with real pointer events: the filled pixel is on the screen at the press, before
// the pointer moves or the button is released.
TEST_F(XcbToolsTest, AFillIsOnTheScreenAtThePress) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ASSERT_NO_FATAL_FAILURE(Choose(window->Drawing().FloodFill()));
    window->Panel2()->ShowCurrentColor(kInk);
    const QPoint at(40, 40);
    const QString ink = Hex(EntryColor(palette, kInk));
    SettleUntilQuiet(300);
    ASSERT_NE(Hex(ScreenPixelsOf(window->Image1()).pixel(at)), ink)
        << "already in the ink's colour";

    QTest::mousePress(window->Image1(), Qt::LeftButton, {}, at);
    SettleUntilQuiet(300);
    EXPECT_EQ(Hex(ScreenPixelsOf(window->Image1()).pixel(at)), ink)
        << "the fill is not on the screen before the pointer moves";
    QTest::mouseRelease(window->Image1(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled()) << "the fill was not recorded";
}

}  // namespace
