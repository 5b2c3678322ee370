// A floating region on a real X server: what the screen holds while a copied rectangle floats over
// the picture at 2X (its own pixels, magnified, inside an outline of white and black only, the
// picture round it untouched), and after Enter puts it down (the picture alone, no outline left).

#include <QRgb>

#include "xcb_main_window_fixture.h"

using namespace quarn;

namespace {

class XcbRegionTest : public XcbMainWindowTest {
protected:
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window.get(), key, modifiers);
    }
    QRgb ColourOf(int index) const { return EntryColor(palette, index); }
};

TEST_F(XcbRegionTest, AFloatingRegionShowsInsideItsOutlineAndTheOutlineGoesWhenPlaced) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    ASSERT_NO_FATAL_FAILURE(ZoomWithButton(2));
    Key(Qt::Key_S);
    const QPoint from(20, 20), to(52, 36);
    QTest::mousePress(window->Image1(), Qt::LeftButton, {}, from);
    QTest::mouseMove(window->Image1(), (from + to) / 2);
    QTest::mouseMove(window->Image1(), to);
    QTest::mouseRelease(window->Image1(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(doc.Tools.HasSelection);
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(doc.Floating()) << "nothing floats after Paste into picture";
    Key(Qt::Key_Right, Qt::ShiftModifier);  // eight pixels right: off the copy's own place
    const Rect area = doc.Floating()->Area();
    const Bitmap pixels = doc.Floating()->Pixels;
    ASSERT_GT(area.width(), 4);
    ASSERT_GT(area.height(), 4);
    const Bitmap& picture = doc.WorkBitmap();
    ASSERT_LE(2 * area.right + 2, window->Image1()->width());
    ASSERT_LE(2 * area.bottom + 2, window->Image1()->height());

    SettleUntilQuiet(300);
    const QImage floating = ScreenPixelsOf(window->Image1());
    KeepScreenshot(window.get(), QStringLiteral("floating_region.png"));
    const QRect outline(2 * area.left, 2 * area.top, 2 * area.width(), 2 * area.height());
    int white = 0, black = 0, wrong = 0;
    for (int y = outline.top() - 2; y <= outline.bottom() + 2; ++y)
        for (int x = outline.left() - 2; x <= outline.right() + 2; ++x) {
            const QRgb shown = floating.pixel(x, y) & 0xFFFFFF;
            const bool onOutline =
                outline.contains(x, y) && (x == outline.left() || x == outline.right() ||
                                           y == outline.top() || y == outline.bottom());
            QRgb expected;
            if (onOutline) {
                white += shown == 0xFFFFFF;
                black += shown == 0;
                if (shown != 0xFFFFFF && shown != 0) ++wrong;
                continue;
            }
            if (outline.contains(x, y))
                expected = ColourOf(pixels.indexRow(y / 2 - area.top)[x / 2 - area.left]);
            else
                expected = ColourOf(picture.indexRow(y / 2)[x / 2]);
            if (shown != (expected & 0xFFFFFF) && ++wrong <= 5)
                ADD_FAILURE() << "at (" << x << ", " << y << "): " << Hex(shown).toStdString()
                              << ", expected " << Hex(expected).toStdString();
        }
    EXPECT_EQ(wrong, 0);
    // Dots: both colours along the outline, neither of them alone.
    EXPECT_GT(white, 8);
    EXPECT_GT(black, 8);

    Key(Qt::Key_Return);
    ASSERT_FALSE(doc.Floating());
    // The selection stays where it was drawn (its own dotted outline); without it, nothing but the
    // picture may be left on the screen.
    Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_FALSE(doc.Tools.HasSelection);
    SettleUntilQuiet(300);
    const QImage placed = ScreenPixelsOf(window->Image1());
    int differing = 0;
    for (int y = outline.top() - 2; y <= outline.bottom() + 2; ++y)
        for (int x = outline.left() - 2; x <= outline.right() + 2; ++x)
            if ((placed.pixel(x, y) & 0xFFFFFF) !=
                    (ColourOf(picture.indexRow(y / 2)[x / 2]) & 0xFFFFFF) &&
                ++differing <= 5)
                ADD_FAILURE() << "placed, at (" << x << ", " << y
                              << "): " << Hex(placed.pixel(x, y)).toStdString() << ", expected "
                              << Hex(ColourOf(picture.indexRow(y / 2)[x / 2])).toStdString();
    EXPECT_EQ(differing, 0) << "the screen is not the placed picture (an outline left behind?)";
    // Placed by index: the copy's pixels are in the picture where it floated.
    EXPECT_EQ(picture.indexRow(area.top)[area.left], pixels.indexRow(0)[0]);
}

}  // namespace
