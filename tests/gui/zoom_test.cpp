/*
 * Clicks the zoom buttons and reads back what they leave: the factor, the scroll bars, the offsets
 * and the palette indexes of the view's bitmap. The tests that click first load a picture whose
 * indexes follow from the coordinates, so the index expected at a view pixel can be worked out
 * from the picture pixel under it.
 */
#include <QButtonGroup>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "main_window_fixture.h"
#include "support/named_widgets.h"
#include "ui/image_view.h"

using namespace quarn;

namespace {

class ZoomTest : public MainWindowTest {
protected:
    QToolButton* Button(const char* name) { return FindNamed<QToolButton>(*window, name); }
    // A 640 x 480 picture whose pixel (x, y) has index x / 3 + y, under a grey palette.
    void LoadLargePicture() {
        InstallGreyPalette();
        std::vector<std::uint8_t> pixels(640 * 480);
        // The sum can pass 255 and the cast keeps it modulo 256: pixel (639, 479) gives 213 + 479
        // = 692, stored as 180.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                pixels[y * 640 + x] = static_cast<std::uint8_t>(x / 3 + y);
        PutPicture(640, 480, pixels);
    }
    // Takes view coordinates, so the answer depends on the current zoom and offsets.
    int ShownIndex(int vx, int vy) { return Screen().ViewBitmap.indexRow(vy)[vx]; }
};

TEST_F(ZoomTest, ButtonsHaveTheirCaptionsHintsAndPlaces) {
    struct Case {
        const char* name;
        const char* caption;
        const char* hint;
        QRect place;
    } cases[] = {
        {"ZoomButtonx1", "1X", "Zoom X1", {9, 272, 24, 25}},
        {"SpeedButton1ZoomButtonx2", "2X", "Zoom X2", {40, 272, 27, 25}},
        {"ZoomButtonx4", "4X", "Zoom X4", {72, 272, 27, 25}},
        {"ZoomButtonx6", "6X", "Zoom X6", {8, 304, 27, 25}},
        {"ZoomButtonx8", "8X", "Zoom X8", {40, 304, 27, 25}},
        {"ZoomButtonx10", "10X", "Zoom X10", {72, 304, 27, 25}},
    };
    for (const Case& c : cases) {
        QToolButton* b = Button(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), c.caption);
        EXPECT_EQ(b->toolTip(), c.hint);
        // Relative to the parent, so the place means something only together with the parent check
        // below.
        EXPECT_EQ(b->geometry(), c.place) << c.name;
        EXPECT_EQ(b->parentWidget(), window->Panel1());
        EXPECT_EQ(b->isChecked(), std::string(c.name) == "ZoomButtonx1");
    }
    EXPECT_EQ(Screen().ZoomFactor, 1);
}

TEST_F(ZoomTest, EveryFactorMagnifiesThePictureAndExactlyOneButtonIsDown) {
    LoadLargePicture();
    // 1X comes last because its button is down at the start; after 10X its click has to change
    // something.
    const std::pair<const char*, int> buttons[] = {{"SpeedButton1ZoomButtonx2", 2},
                                                   {"ZoomButtonx4", 4},
                                                   {"ZoomButtonx6", 6},
                                                   {"ZoomButtonx8", 8},
                                                   {"ZoomButtonx10", 10},
                                                   {"ZoomButtonx1", 1}};
    for (auto [name, factor] : buttons) {
        SCOPED_TRACE(name);
        QTest::mouseClick(Button(name), Qt::LeftButton);
        EXPECT_EQ(Screen().ZoomFactor, factor);
        EXPECT_TRUE(Button(name)->isChecked());
        EXPECT_EQ(window->findChild<QButtonGroup*>()->checkedId(), factor);
        // At 4X the two points are view (3, 0), the end of the first block's top row, and (12, 4),
        // where the block of index 2 starts.
        EXPECT_EQ(ShownIndex(factor - 1, 0), 0);               // picture pixel (0, 0)
        EXPECT_EQ(ShownIndex(factor * 3, factor), 3 / 3 + 1);  // picture pixel (3, 1)
    }
}

TEST_F(ZoomTest, BarsAppearAtTwoXAndScrollToEveryEdge) {
    LoadLargePicture();
    QScrollBar* h = window->Image1()->horizontalBar();
    QScrollBar* v = window->Image1()->verticalBar();
    EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(v->isVisible());

    QTest::mouseClick(Button("SpeedButton1ZoomButtonx2"), Qt::LeftButton);
    EXPECT_TRUE(h->isVisible());
    EXPECT_TRUE(v->isVisible());
    // At 2X the picture is 1280 x 960 view pixels, so these ends leave 704 x 661 in view.
    EXPECT_EQ(h->maximum(), 576);
    EXPECT_EQ(v->maximum(), 299);

    h->setValue(h->maximum());  // dragged to its end
    EXPECT_EQ(Screen().ViewOffsetX, 576);
    EXPECT_EQ(ShownIndex(0, 0), 288 / 3);  // picture column 288
    v->setValue(v->maximum());
    EXPECT_EQ(Screen().ViewOffsetY, 299);
    // View row 660 shows picture row 959 / 2 = 479, the bottom one; 96 + 479 = 575 is cast to 63.
    EXPECT_EQ(ShownIndex(0, 660), static_cast<std::uint8_t>(288 / 3 + (660 + 299) / 2));

    // Any zoom button, even the one that is down, returns to the top-left corner.
    QTest::mouseClick(Button("SpeedButton1ZoomButtonx2"), Qt::LeftButton);
    EXPECT_EQ(Screen().ViewOffsetX, 0);
    EXPECT_EQ(Screen().ViewOffsetY, 0);
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    EXPECT_EQ(ShownIndex(0, 0), 0);
}

TEST_F(ZoomTest, AZoomButtonDoesNotDrawTheSelectionOutline) {
    LoadLargePicture();
    doc.Tools.Selection = {5, 20, 5, 15};
    doc.Tools.HasSelection = true;
    Screen().PresentImage();
    // Read before the click redraws the view. Its comparison at the end proves that the outline
    // did cover (5, 5); without that, the plain index 6 would show nothing about the button.
    const std::uint8_t outlined = static_cast<std::uint8_t>(ShownIndex(5, 5));
    QTest::mouseClick(Button("ZoomButtonx1"), Qt::LeftButton);
    EXPECT_EQ(ShownIndex(5, 5), 5 / 3 + 5);
    EXPECT_NE(outlined, ShownIndex(5, 5));
}

}  // namespace
