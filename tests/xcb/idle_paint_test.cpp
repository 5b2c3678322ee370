// The editor's windows on a real X server (xcb platform under Xvfb): once they have settled they
// must sit still, with no paint events and next to no CPU time, and what the screen holds must be
// the picture and the palette. The offscreen platform never paints to a screen, so a window whose
// paint asks for another paint only shows up here.

#include <QScrollBar>

#include "dialogs/new_image_dialog.h"
#include "xcb_main_window_fixture.h"

using namespace quarn;

namespace {

TEST_F(XcbMainWindowTest, IdleRightAfterTheStart) {
    ExpectIdleThenProbeCounted(window.get());
}

TEST_F(XcbMainWindowTest, IdleWithARawPictureUnderTheStockPalette) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ExpectIdleThenProbeCounted(window.get());
}

TEST_F(XcbMainWindowTest, IdleWithThePictureAt10X) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ASSERT_NO_FATAL_FAILURE(ZoomWithButton(10));
    ExpectIdleThenProbeCounted(window.get());
}

TEST_F(XcbMainWindowTest, IdleWithTheNewImageDialogShown) {
    Tfrm_New* dialog = window->Files().frm_New();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Active, with the caret in its editable size box (its blinking is off for the whole run).
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    ExpectIdleThenProbeCounted(dialog);

    // Its preview shows the stock palette it selects on showing, on the screen itself.
    ExpectScreenShowsGrid(dialog->PalImage, StockPaletteBytes());
    KeepScreenshot(dialog, QStringLiteral("new_image_dialog.png"));
    dialog->hide();
}

// What the X server holds for the view at 2X: every picture pixel as a 2 x 2 block of its
// palette colour from the top-left corner on, and the palette panel's grid of the same palette.
TEST_F(XcbMainWindowTest, ScreenShowsThePictureAt2XAndItsPalette) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ASSERT_NO_FATAL_FAILURE(ZoomWithButton(2));
    SettleUntilQuiet();
    ASSERT_EQ(Screen().ViewOffsetX, 0);
    ASSERT_EQ(Screen().ViewOffsetY, 0);
    KeepScreenshot(window.get(), QStringLiteral("main_window_2x.png"));

    const QImage view = ScreenPixelsOf(window->Image1());
    ASSERT_GE(view.width(), 2 * kRawWidth);
    ASSERT_GE(view.height(), 2 * kRawHeight);
    int wrong = 0;
    QStringList examples;
    for (int y = 0; y < kRawHeight; ++y) {
        for (int x = 0; x < kRawWidth; ++x) {
            const int index = picture[static_cast<std::size_t>(y * kRawWidth + x)];
            const QRgb expected = EntryColor(palette, index);
            for (int d = 0; d < 4; ++d) {
                const int vx = 2 * x + d % 2;
                const int vy = 2 * y + d / 2;
                const QRgb shown = view.pixel(vx, vy);
                if (shown != expected && ++wrong <= 5)
                    examples << QStringLiteral(
                                    "picture (%1, %2) index %3 at view (%4, %5): %6, "
                                    "expected %7")
                                    .arg(x)
                                    .arg(y)
                                    .arg(index)
                                    .arg(vx)
                                    .arg(vy)
                                    .arg(Hex(shown), Hex(expected));
            }
        }
    }
    EXPECT_EQ(wrong, 0) << examples.join(QStringLiteral("; ")).toStdString();

    ExpectScreenShowsGrid(window->Panel2()->PalImage, palette);
    // The current colour's swatch shows entry 0.
    const QImage swatch = ScreenPixelsOf(window->Panel2()->pb_color);
    EXPECT_EQ(Hex(swatch.pixel(swatch.width() / 2, swatch.height() / 2)),
              Hex(EntryColor(palette, doc.Tools.CurrentColorIndex)));
}

}  // namespace

// What the X server holds for the view at 32X, reached with "+" and scrolled to a place that
// splits pixel blocks at the view's edges: every view pixel is its picture pixel's colour.
TEST_F(XcbMainWindowTest, ScreenShowsThePictureExactlyAt32X) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ASSERT_NO_FATAL_FAILURE(ZoomWithButton(1));
    for (int guard = 0; Screen().ZoomFactor < 32 && guard < 12; ++guard)
        QTest::keyClick(window.get(), Qt::Key_Plus);
    ASSERT_EQ(Screen().ZoomFactor, 32);
    window->Image1()->horizontalBar()->setValue(3001);
    window->Image1()->verticalBar()->setValue(1777);
    ASSERT_EQ(Screen().ViewOffsetX, 3001);
    ASSERT_EQ(Screen().ViewOffsetY, 1777);
    SettleUntilQuiet();
    KeepScreenshot(window.get(), QStringLiteral("main_window_32x.png"));

    const QImage view = ScreenPixelsOf(window->Image1());
    // The bars cover the view's last column and row.
    const QRect shown(0, 0, window->Image1()->width() - 1, window->Image1()->height() - 1);
    QImage expected(view.size(), QImage::Format_RGB32);
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const int px = (x + 3001) / 32;
            const int py = (y + 1777) / 32;
            expected.setPixel(x, y,
                              EntryColor(palette, picture[static_cast<std::size_t>(py) * kRawWidth +
                                                          static_cast<std::size_t>(px)]));
        }
    ExpectSamePixels(view, expected, shown, QStringLiteral("the view at 32X"));
}
