// The tile grid as the X server shows it: its lines lie on the edges of the whole cells and
// nowhere else, and a selection's outline stays over them.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "dialogs/tile_grid_dialog.h"
#include "modal_answerer.h"
#include "ui/tile_grid_commands.h"
#include "xcb_main_window_fixture.h"

using namespace quarn;

namespace {

constexpr QRgb kCyan = qRgb(0, 255, 255);

// Cells of 16 x 16 from (4, 2), 4 pixels apart: 16 columns and 10 rows of a 320 x 200 picture.
constexpr int kCell = 16;
constexpr int kOffsetX = 4;
constexpr int kOffsetY = 2;
constexpr int kGap = 4;
constexpr int kColumns = 16;
constexpr int kRows = 10;
constexpr int kZoom = 2;

// Whether view coordinate v (at kZoom) lies in a cell along one axis, and whether on its first or
// last screen line: each cell of kCell picture pixels is kCell * kZoom screen pixels.
struct Along {
    bool inCell = false;
    bool edge = false;
};
Along AlongAxis(int v, int offset, int count) {
    for (int k = 0; k < count; ++k) {
        const int first = (offset + k * (kCell + kGap)) * kZoom;
        const int last = first + kCell * kZoom - 1;
        if (v >= first && v <= last) return {true, v == first || v == last};
    }
    return {};
}

class XcbTileGridTest : public XcbMainWindowTest {
protected:
    // Every view pixel of the picture is cyan on a cell's edge (off the frame, when one is given)
    // and the view picture's colour everywhere else.
    void ExpectGridOnScreen(const Rect& frame) {
        SettleUntilQuiet();
        const QImage view = ScreenPixelsOf(window->Image1());
        const Bitmap& shown = Screen().ViewBitmap;
        ASSERT_GE(view.width(), kRawWidth * kZoom);
        ASSERT_GE(view.height(), kRawHeight * kZoom);
        const auto onFrame = [&](int x, int y) {
            const bool inside =
                x >= frame.left && x < frame.right && y >= frame.top && y < frame.bottom;
            return inside && (x == frame.left || x == frame.right - 1 || y == frame.top ||
                              y == frame.bottom - 1);
        };
        int wrong = 0;
        int lines = 0;
        QStringList examples;
        for (int y = 0; y < kRawHeight * kZoom; ++y)
            for (int x = 0; x < kRawWidth * kZoom; ++x) {
                const Along across = AlongAxis(x, kOffsetX, kColumns);
                const Along down = AlongAxis(y, kOffsetY, kRows);
                const bool line =
                    across.inCell && down.inCell && (across.edge || down.edge) && !onFrame(x, y);
                const PackedColor c = shown.palette()[shown.indexRow(y)[x]];
                const QRgb expected = line ? kCyan : qRgb(RedOf(c), GreenOf(c), BlueOf(c));
                lines += line;
                if (view.pixel(x, y) != expected && ++wrong <= 5)
                    examples << QStringLiteral("(%1, %2): %3, expected %4")
                                    .arg(x)
                                    .arg(y)
                                    .arg(Hex(view.pixel(x, y)), Hex(expected));
            }
        EXPECT_GT(lines, 0);
        EXPECT_EQ(wrong, 0) << examples.join(QStringLiteral("; ")).toStdString();
    }
};

TEST_F(XcbTileGridTest, GridLinesLieOnTheCellsEdgesUnderTheSelectionOutline) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ASSERT_NO_FATAL_FAILURE(ZoomWithButton(kZoom));
    {
        ModalAnswerer answer([](QWidget* modal) {
            auto* dialog = qobject_cast<TileGridDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->CellWidth->setText(QString::number(kCell));
            dialog->CellHeight->setText(QString::number(kCell));
            dialog->OffsetX->setText(QString::number(kOffsetX));
            dialog->OffsetY->setText(QString::number(kOffsetY));
            dialog->Gap->setText(QString::number(kGap));
            dialog->OkButton->click();
        });
        window->TileGrids().TileGrid1()->trigger();
    }
    ASSERT_TRUE(window->TileGrids().ShownGrid());
    ASSERT_NO_FATAL_FAILURE(ExpectGridOnScreen({}));
    KeepScreenshot(window.get(), QStringLiteral("tile_grid_2x.png"));

    // A cell selected with a double-click: its dotted outline lies over the grid's lines. The
    // Select key acts once the window is active again after the dialog.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_S);
    const QPoint inCell((kOffsetX + 3 * (kCell + kGap) + 5) * kZoom,
                        (kOffsetY + 2 * (kCell + kGap) + 5) * kZoom);
    QTest::mouseClick(window->Image1(), Qt::LeftButton, {}, inCell);
    QTest::mouseDClick(window->Image1(), Qt::LeftButton, {}, inCell);
    QTest::mouseRelease(window->Image1(), Qt::LeftButton, {}, inCell);
    ASSERT_TRUE(doc.Tools.HasSelection);
    const Rect frame = Screen().SelectionViewRect();
    ASSERT_EQ(frame.width(), kCell * kZoom);
    ASSERT_NO_FATAL_FAILURE(ExpectGridOnScreen(frame));
}

}  // namespace
