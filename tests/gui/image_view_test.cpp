// The window's layout, its first showing, and the image view with its two scroll bars.

#include <QCoreApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "main_window_fixture.h"
#include "raster/palette_grid.h"
#include "support/indexed_picture.h"
#include "ui/image_view.h"
#include "ui/palette_panel.h"

using namespace quarn;

namespace {

QRect InWindowArea(const QWidget* w) {
    return w->geometry();
}

}  // namespace

TEST_F(MainWindowTest, ControlsTakeTheirPlacesAndFollowTheWindowEdges) {
    QScrollBar* vertical = window->Image1()->verticalBar();
    QScrollBar* horizontal = window->Image1()->horizontalBar();
    const QWidget* area = window->centralWidget();
    EXPECT_EQ(window->windowTitle(), "Quarn KIV Editor");

    struct Expectation {
        int areaGrowX, areaGrowY;  // how much larger than at the start
        QRect view, vbar, hbar, panel;
    };
    const std::vector<Expectation> sizes{
        {0, 0, {0, 0, 705, 662}, {704, 0, 17, 662}, {0, 661, 705, 17}, {728, 0, 138, 689}},
        {100, 50, {0, 0, 805, 712}, {804, 0, 17, 712}, {0, 711, 805, 17}, {828, 0, 138, 739}},
        // Below the minimum the window stops at its least size.
        {-200, -200, {0, 0, 641, 640}, {640, 0, 17, 640}, {0, 639, 641, 17}, {664, 0, 138, 667}},
    };
    const QSize start = window->size();
    for (const Expectation& e : sizes) {
        SCOPED_TRACE(e.areaGrowX);
        window->resize(start + QSize(e.areaGrowX, e.areaGrowY));
        QCoreApplication::processEvents();
        EXPECT_EQ(InWindowArea(window->Image1()), e.view);
        EXPECT_EQ(InWindowArea(vertical), e.vbar);
        EXPECT_EQ(InWindowArea(horizontal), e.hbar);
        EXPECT_EQ(InWindowArea(window->Panel1()), e.panel);
        EXPECT_EQ(area->width(), e.panel.right() + 1);
        EXPECT_EQ(area->y(), window->menuBar()->height());
    }
}

// The palette group, its bevel and its grid whole inside the window at every width: the window
// never cuts off its right edge, nor does the grid cover the bevel.
TEST_F(MainWindowTest, PalettePanelLiesWholeInsideTheWindowAtEveryWidth) {
    const QWidget* area = window->centralWidget();
    const QWidget* group = window->Panel2();
    const QWidget* grid = window->Panel2()->PalImage;
    const QSize start = window->size();
    for (int grow : {-300, -64, -1, 0, 1, 7, 250, 1200}) {
        SCOPED_TRACE(grow);
        window->resize(start.width() + grow, start.height());
        QCoreApplication::processEvents();
        const QRect groupInArea(group->mapTo(area, QPoint(0, 0)), group->size());
        EXPECT_TRUE(area->rect().contains(groupInArea))
            << groupInArea.right() << " past " << area->rect().right();
        // A column of the window's background to the right of the bevel.
        EXPECT_LT(groupInArea.right(), area->rect().right());
        EXPECT_TRUE(window->Panel1()->rect().contains(group->geometry()));
        // The grid's cells, drawn two rows down in PalImage, lie inside the bevel.
        const QRect cells(grid->x(), grid->y() + kPaletteGridTop, kPaletteGridSize,
                          kPaletteGridSize);
        EXPECT_TRUE(grid->geometry().contains(cells));
        EXPECT_TRUE(window->Panel2()->contentsRect().contains(cells))
            << "the grid reaches over the bevel";
    }
}

TEST(MainWindowStart, FirstShowingShowsTheViewAndSetsTheZoomOnce) {
    ImageDocument doc;
    ScriptedPrompts prompts;
    {
        Tfrm_Main window(doc, prompts);
        ScreenView& screen = window.Image1()->screen();
        EXPECT_TRUE(doc.ImageSaved());
        EXPECT_TRUE(doc.ProgramDir.ends_with('/'));
        EXPECT_EQ(screen.Port, window.Image1());
        EXPECT_TRUE(window.acceptDrops());
        EXPECT_TRUE(window.Image1()->isHidden());
        EXPECT_TRUE(window.Image1()->horizontalBar()->isHidden());
        EXPECT_TRUE(window.Image1()->verticalBar()->isHidden());
        EXPECT_EQ(window.Image1()->size(), QSize(705, 662));  // sized before it is first shown
        EXPECT_EQ(screen.ZoomFactor, 0);

        window.show();
        EXPECT_TRUE(window.Image1()->isVisible());
        EXPECT_EQ(screen.ZoomFactor, 1);
        // A later showing (a restored window) is not the first one.
        screen.ZoomFactor = 4;
        window.hide();
        window.show();
        EXPECT_EQ(screen.ZoomFactor, 4);
    }
    // The document outlives the window and no longer reaches it: changes of the picture, the
    // palette and the tools must not touch the destroyed view or palette panel.
    doc.ReplacePicture(IndexedPicture(3, 2, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
    doc.InstallPalette(Palette{});
    doc.ChooseCurrentColor(5);
    EXPECT_EQ(doc.Pixels(), std::vector<std::uint8_t>({1, 2, 3, 4, 5, 6}));
    prompts.verifyAllUsed();
}

TEST_F(MainWindowTest, BarsAppearWithTheirMaximaWhenTheMagnifiedPictureIsLarger) {
    QScrollBar* vertical = window->Image1()->verticalBar();
    QScrollBar* horizontal = window->Image1()->horizontalBar();
    const std::string big = WriteRawFile("big.kiv", 307200);

    LoadThroughMenu(big);  // at 1X 640 x 480 fits into 705 x 662
    EXPECT_FALSE(horizontal->isVisible());
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_EQ(Screen().ViewBitmap.width(), 640);
    EXPECT_EQ(Screen().ViewBitmap.height(), 480);

    Screen().ZoomFactor = 2;
    LoadThroughMenu(big);
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_TRUE(vertical->isVisible());
    // Each bar's range and handle: the view shows 704 x 661 of the 1280 x 960 magnified picture
    // (its last column and row lie under the other bar), the page step is that visible extent and
    // the maximum the rest.
    EXPECT_EQ(horizontal->maximum(), 576);
    EXPECT_EQ(vertical->maximum(), 299);
    EXPECT_EQ(horizontal->pageStep(), 704);
    EXPECT_EQ(vertical->pageStep(), 661);
    for (QScrollBar* bar : {horizontal, vertical}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum() + bar->pageStep(), bar == horizontal ? 1280 : 960);
    }
    EXPECT_EQ(Screen().ViewBitmap.width(), 705);
    EXPECT_EQ(Screen().ViewBitmap.height(), 662);
}

TEST_F(MainWindowTest, MovingABarScrollsTheViewPicture) {
    InstallGreyPalette();
    Screen().ZoomFactor = 2;
    LoadThroughMenu(WriteRawFile("big.kiv", 307200, 4));
    const auto pictureAt = [this](int x, int y) {
        const int i = doc.Pixels()[static_cast<std::size_t>(y) * 640 + x];
        return PackColor(i, i, i);
    };

    window->Image1()->horizontalBar()->setValue(576);
    window->Image1()->verticalBar()->setValue(100);
    EXPECT_EQ(Screen().ViewOffsetX, 576);
    EXPECT_EQ(Screen().ViewOffsetY, 100);
    // View (0, 0) now shows picture pixel (288, 50).
    EXPECT_EQ(Screen().ViewBitmap.colorAt(0, 0), pictureAt(288, 50));
    EXPECT_EQ(Screen().ViewBitmap.colorAt(3, 5), pictureAt(289, 52));
}

TEST_F(MainWindowTest, ALowerMaximumPullsThePositionDownAndRedrawsAtOnce) {
    InstallGreyPalette();
    Screen().ZoomFactor = 2;
    LoadThroughMenu(WriteRawFile("big.kiv", 307200, 4));
    window->Image1()->horizontalBar()->setValue(576);

    // 512 x 256 at 2X: the horizontal maximum becomes 1024 - 705 + 1 = 320; the vertical bar goes.
    LoadThroughMenu(WriteRawFile("wide.kiv", 131884, 8));
    QScrollBar* horizontal = window->Image1()->horizontalBar();
    EXPECT_EQ(horizontal->maximum(), 320);
    EXPECT_EQ(horizontal->value(), 320);
    EXPECT_EQ(Screen().ViewOffsetX, 320);
    EXPECT_FALSE(window->Image1()->verticalBar()->isVisible());
    // The view shows the new picture from column 160, not from a stale offset.
    const int i = doc.Pixels()[160];
    EXPECT_EQ(Screen().ViewBitmap.colorAt(0, 0), PackColor(i, i, i));
}

TEST_F(MainWindowTest, BarMaximaNeverFallBelowZero) {
    ViewPort& view = *window->Image1();
    for (auto bar : {ViewPort::Bar::Horizontal, ViewPort::Bar::Vertical}) {
        view.setBarMaximum(bar, -25);
        QScrollBar* qbar = bar == ViewPort::Bar::Horizontal ? window->Image1()->horizontalBar()
                                                            : window->Image1()->verticalBar();
        EXPECT_EQ(qbar->minimum(), 0);
        EXPECT_EQ(qbar->maximum(), 0);
        EXPECT_EQ(view.barPosition(bar), 0);
    }
}

TEST_F(MainWindowTest, ViewPaintsTheViewPictureUnscaledAtItsTopLeft) {
    InstallGreyPalette();
    Screen().ZoomFactor = 1;
    LoadThroughMenu(WriteRawFile("small.kiv", 19200, 12));
    const QImage shown = window->Image1()->grab().toImage();
    ASSERT_GE(shown.width(), 160);
    for (const QPoint p :
         {QPoint(0, 0), QPoint(159, 0), QPoint(0, 119), QPoint(159, 119), QPoint(77, 33)}) {
        const int i = doc.Pixels()[static_cast<std::size_t>(p.y()) * 160 + p.x()];
        EXPECT_EQ(shown.pixel(p), qRgb(i, i, i)) << p.x() << "," << p.y();
    }
}

// After a resize the picture is true colour; packed colours have no alpha, yet show opaque.
TEST_F(MainWindowTest, ViewPaintsATrueColourPictureOpaque) {
    Screen().ZoomFactor = 1;
    PutPicture(4, 3, std::vector<std::uint8_t>(12, 0));
    Bitmap trueColour(4, 3, PixelFormat::TrueColor);
    trueColour.fill(PackColor(10, 200, 30));
    trueColour.setPalette(doc.PaletteColors());
    doc.InstallPicture(std::move(trueColour));
    const QImage shown = window->Image1()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(2, 1), QColor(10, 200, 30));
}

TEST_F(MainWindowTest, ViewReportsPointerEventsWithAndWithoutAButton) {
    ImageView* view = window->Image1();
    EXPECT_TRUE(view->hasMouseTracking());
    QSignalSpy pressed(view, &ImageView::mousePressed);
    QSignalSpy moved(view, &ImageView::mouseMoved);
    QSignalSpy released(view, &ImageView::mouseReleased);

    QTest::mouseMove(view, QPoint(30, 40));
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_EQ(moved.last().at(0).value<Qt::MouseButtons>(), Qt::NoButton);
    EXPECT_EQ(moved.last().at(2).toPoint(), QPoint(30, 40));

    QTest::mousePress(view, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 6));
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(pressed.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(pressed.at(0).at(2).toPoint(), QPoint(5, 6));

    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(8, 9));
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(released.at(0).at(2).toPoint(), QPoint(8, 9));
}
