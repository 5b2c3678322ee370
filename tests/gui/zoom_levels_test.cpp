// The zoom past 10X: the steps of "+", "-" and Ctrl + wheel through every factor, kept about the
// pointer, the zoom buttons and the read-out on the way, and the pixel grid's one colour.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <set>

#include "main_window_fixture.h"
#include "ui/image_view.h"
#include "ui/view_commands.h"

using namespace quarn;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

int IndexAt(int x, int y) {
    return (x * 7 + y * 13) & 255;
}

enum class Step { PlusKey, MinusKey, WheelIn, WheelOut };

const char* NameOf(Step step) {
    switch (step) {
        case Step::PlusKey:
            return "+";
        case Step::MinusKey:
            return "-";
        case Step::WheelIn:
            return "Ctrl+wheel in";
        case Step::WheelOut:
            return "Ctrl+wheel out";
    }
    return "?";
}

class ZoomLevelsTest : public MainWindowTest {
protected:
    // The keys are the window's own: they act while it is the active window.
    void SetUp() override {
        MainWindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // 640 x 480 of varied entries under a palette of distinct colours.
    void LoadPicture(const Palette& palette) {
        doc.InstallPalette(palette);
        std::vector<std::uint8_t> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[static_cast<std::size_t>(y * kWidth + x)] =
                    static_cast<std::uint8_t>(IndexAt(x, y));
        PutPicture(kWidth, kHeight, pixels);
    }
    void LoadPicture() {
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, 255 - i, (i * 3) & 255);
        LoadPicture(palette);
    }
    QButtonGroup* Buttons() { return window->View().ZoomGroup(); }
    QLabel* ZoomReadout() {
        return window->Panel1()->findChild<QLabel*>(QStringLiteral("ZoomReadout"));
    }
    void Wheel(QPoint at, int delta) {
        const QPointF local(at);
        QWheelEvent event(local, window->Image1()->mapToGlobal(local), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->Image1(), &event);
    }
    void Take(Step step, QPoint at) {
        switch (step) {
            case Step::PlusKey:
                QTest::keyClick(window.get(), Qt::Key_Plus);
                break;
            case Step::MinusKey:
                QTest::keyClick(window.get(), Qt::Key_Minus);
                break;
            case Step::WheelIn:
                Wheel(at, 120);
                break;
            case Step::WheelOut:
                Wheel(at, -120);
                break;
        }
    }
    // From 1X (its button) up to factor by "+" with the pointer at `at`.
    void ReachWithPlus(int factor, QPoint at) {
        Buttons()->button(1)->click();
        // A fresh window's first synthetic move only enters it.
        QTest::mouseMove(window->Image1(), at + QPoint(1, 1));
        QTest::mouseMove(window->Image1(), at);
        ASSERT_EQ(window->Image1()->pointerPosition(), std::optional<QPoint>(at));
        for (int guard = 0; Screen().ZoomFactor < factor && guard < 20; ++guard)
            QTest::keyClick(window.get(), Qt::Key_Plus);
        ASSERT_EQ(Screen().ZoomFactor, factor);
    }
    int ShownIndex(QPoint p) { return Screen().ViewBitmap.indexRow(p.y())[p.x()]; }
};

TEST_F(ZoomLevelsTest, KeysAndWheelStepThroughEveryFactorAboutThePointer) {
    LoadPicture();
    const QPoint at(300, 200);  // picture pixel (300, 200) at every factor, the bars allowing
    struct Row {
        int from;
        int in;
        int out;
    } rows[] = {{1, 2, 1},   {2, 4, 1},    {4, 6, 2},    {6, 8, 4},    {8, 10, 6},
                {10, 12, 8}, {12, 16, 10}, {16, 24, 12}, {24, 32, 16}, {32, 32, 24}};
    for (const Row& row : rows) {
        for (Step step : {Step::PlusKey, Step::MinusKey, Step::WheelIn, Step::WheelOut}) {
            SCOPED_TRACE(testing::Message() << row.from << "X, " << NameOf(step));
            ReachWithPlus(row.from, at);
            Take(step, at);
            const bool in = step == Step::PlusKey || step == Step::WheelIn;
            const int factor = in ? row.in : row.out;
            EXPECT_EQ(Screen().ZoomFactor, factor);
            // The pixel under the pointer stays there, on the screen's picture too.
            EXPECT_EQ(Screen().ViewToPictureX(at.x()), 300);
            EXPECT_EQ(Screen().ViewToPictureY(at.y()), 200);
            EXPECT_EQ(ShownIndex(at), IndexAt(300, 200));
            EXPECT_EQ(Screen().ViewOffsetX, window->Image1()->horizontalBar()->value());
            EXPECT_EQ(Screen().ViewOffsetY, window->Image1()->verticalBar()->value());
            // Up to 10X the factor's button is down; past it none, and the read-out says it.
            if (factor <= 10) {
                EXPECT_EQ(Buttons()->checkedId(), factor);
                EXPECT_TRUE(ZoomReadout()->isHidden());
            } else {
                EXPECT_EQ(Buttons()->checkedButton(), nullptr);
                for (QAbstractButton* b : Buttons()->buttons()) EXPECT_FALSE(b->isChecked());
                EXPECT_TRUE(ZoomReadout()->isVisible());
                EXPECT_EQ(ZoomReadout()->text(), QStringLiteral("%1X").arg(factor));
            }
        }
    }
}

TEST_F(ZoomLevelsTest, KeysAwayFromTheViewKeepItsMiddleAndAButtonReturnsFromPastTenX) {
    LoadPicture();
    ReachWithPlus(16, {300, 200});
    // The pointer leaves the view for the panel: the middle of the view is kept.
    QTest::mouseMove(window->Panel1(), {60, 4});
    ASSERT_FALSE(window->Image1()->pointerPosition().has_value());
    const QPoint middle(window->Image1()->width() / 2, window->Image1()->height() / 2);
    const int px = Screen().ViewToPictureX(middle.x());
    const int py = Screen().ViewToPictureY(middle.y());
    QTest::keyClick(window.get(), Qt::Key_Plus);
    EXPECT_EQ(Screen().ZoomFactor, 24);
    EXPECT_EQ(Screen().ViewToPictureX(middle.x()), px);
    EXPECT_EQ(Screen().ViewToPictureY(middle.y()), py);

    // A zoom button from 24X: its factor, its button down, at the corner, the read-out's zoom gone.
    QTest::mouseClick(Buttons()->button(4), Qt::LeftButton);
    EXPECT_EQ(Screen().ZoomFactor, 4);
    EXPECT_EQ(Buttons()->checkedId(), 4);
    EXPECT_EQ(Screen().ViewOffsetX, 0);
    EXPECT_EQ(Screen().ViewOffsetY, 0);
    EXPECT_TRUE(ZoomReadout()->isHidden());
    EXPECT_TRUE(ZoomReadout()->text().isEmpty());
}

TEST_F(ZoomLevelsTest, ZoomReadoutSharesTheFirstLineWithoutCoveringIt) {
    LoadPicture();
    ReachWithPlus(32, {300, 200});
    auto* place = window->Panel1()->findChild<QLabel*>(QStringLiteral("PointerPlace"));
    ASSERT_NE(place, nullptr);
    QTest::mouseMove(window->Image1(), {300, 200});
    EXPECT_EQ(place->text(), QStringLiteral("300, 200"));
    EXPECT_TRUE(place->isVisible());
    EXPECT_FALSE(place->geometry().intersects(ZoomReadout()->geometry()));
    EXPECT_EQ(place->geometry().top(), ZoomReadout()->geometry().top());
    EXPECT_TRUE(window->Panel1()->rect().contains(ZoomReadout()->geometry()));
}

// The largest picture the readers take, 16384 wide, at 32X is 524,288 view pixels wide: the bars,
// the offsets, the screen's picture and the read-out reach its last pixel exactly.
TEST_F(ZoomLevelsTest, TheWidestPictureAt32XScrollsToItsLastPixel) {
    constexpr int kWide = 16384;
    constexpr int kTall = 4096;  // 64 million pixels, the most a picture may have
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, 255 - i, (i * 3) & 255);
    doc.InstallPalette(palette);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWide) * kTall);
    for (int y = 0; y < kTall; ++y)
        for (int x = 0; x < kWide; ++x)
            pixels[static_cast<std::size_t>(y) * kWide + x] =
                static_cast<std::uint8_t>(IndexAt(x, y));
    PutPicture(kWide, kTall, pixels);
    pixels = {};
    ReachWithPlus(32, {1, 1});
    QTest::keyClick(window.get(), Qt::Key_G);  // the grid over it too

    QScrollBar* h = window->Image1()->horizontalBar();
    QScrollBar* v = window->Image1()->verticalBar();
    const int viewWidth = window->Image1()->width();
    const int viewHeight = window->Image1()->height();
    EXPECT_EQ(h->maximum(), kWide * 32 - (viewWidth - 1));
    EXPECT_EQ(v->maximum(), kTall * 32 - (viewHeight - 1));
    h->setValue(h->maximum());
    v->setValue(v->maximum());
    EXPECT_EQ(Screen().ViewOffsetX, kWide * 32 - (viewWidth - 1));
    const QPoint last(viewWidth - 2, viewHeight - 2);  // the last view pixel the bars leave free
    EXPECT_EQ(Screen().ViewToPictureX(last.x()), kWide - 1);
    EXPECT_EQ(Screen().ViewToPictureY(last.y()), kTall - 1);
    EXPECT_EQ(ShownIndex(last), IndexAt(kWide - 1, kTall - 1));
    EXPECT_EQ(ShownIndex(last - QPoint(32, 32)), IndexAt(kWide - 2, kTall - 2));
    const QImage painted = window->Image1()->grab().toImage();
    const PackedColor c = palette[IndexAt(kWide - 1, kTall - 1)];
    EXPECT_EQ(painted.pixel(last), qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    QTest::mouseMove(window->Image1(), last);
    auto* place = window->Panel1()->findChild<QLabel*>(QStringLiteral("PointerPlace"));
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->text(), QStringLiteral("16383, 4095"));
    // And back: a step out about the pointer keeps the last pixel under it.
    Wheel(last, -120);
    EXPECT_EQ(Screen().ZoomFactor, 24);
    EXPECT_EQ(Screen().ViewToPictureX(last.x()), kWide - 1);
}

// Whether view point p lies on one of the grid's lines: the first column or row of a pixel block,
// the picture's own left and top edges left out.
bool OnGridLine(QPoint p, int zoom, int offsetX, int offsetY) {
    const int x = p.x() + offsetX;
    const int y = p.y() + offsetY;
    return (x > 0 && x % zoom == 0) || (y > 0 && y % zoom == 0);
}

TEST_F(ZoomLevelsTest, PixelGridIsOneColourThatStandsOutFromMostPixels) {
    struct Case {
        const char* name;
        int darkEntries;  // entries below this are near black, the rest near white
        QRgb line;        // the grid's colour
    } cases[] = {
        {"mostly dark", 200, qRgb(0xB4, 0xB4, 0xB4)},
        {"mostly light", 40, qRgb(0x4C, 0x4C, 0x4C)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every entry a colour of its own, so the lines cannot be a picture colour by chance.
        Palette palette{};
        for (int i = 0; i < 256; ++i)
            palette[i] = i < c.darkEntries ? PackColor(i % 50, i % 40, i % 30)
                                           : PackColor(255 - i % 50, 250 - i % 40, 240 - i % 30);
        LoadPicture(palette);
        for (int zoom : {6, 16}) {
            SCOPED_TRACE(zoom);
            ReachWithPlus(zoom, {1, 1});
            const int offsetX = Screen().ViewOffsetX;
            const int offsetY = Screen().ViewOffsetY;
            if (!window->View().PixelGridOn()) QTest::keyClick(window.get(), Qt::Key_G);
            ASSERT_TRUE(window->View().PixelGridOn());
            const QImage painted = window->Image1()->grab().toImage();
            std::set<QRgb> lineColours;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x) {
                    const QPoint p(x, y);
                    const PackedColor picture =
                        palette[IndexAt((x + offsetX) / zoom, (y + offsetY) / zoom)];
                    const QRgb under = qRgb(RedOf(picture), GreenOf(picture), BlueOf(picture));
                    if (OnGridLine(p, zoom, offsetX, offsetY))
                        lineColours.insert(painted.pixel(p) & 0xFFFFFFu);
                    else
                        ASSERT_EQ(painted.pixel(p), under) << x << "," << y;
                }
            EXPECT_EQ(lineColours, std::set<QRgb>{c.line & 0xFFFFFFu});
        }
        QTest::keyClick(window.get(), Qt::Key_G);  // off for the next case
    }
}

TEST_F(ZoomLevelsTest, PixelGridLeavesTheSelectionOutlineInSight) {
    LoadPicture();
    Buttons()->button(8)->click();  // at the corner
    QTest::keyClick(window.get(), Qt::Key_G);
    ASSERT_TRUE(window->View().PixelGridOn());
    // A selection of picture pixels 2..5 x 3..6: its outline's left edge lies on view column 16,
    // a grid line, as does its top edge on row 24.
    doc.Tools.Selection = {2, 6, 3, 7};  // X1, X2, Y1, Y2
    doc.Tools.HasSelection = true;
    Screen().PresentImage();
    const QImage painted = window->Image1()->grab().toImage();
    const Bitmap& view = Screen().ViewBitmap;
    int outlinePixels = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            if (view.indexRow(y)[x] == doc.WorkBitmap().indexRow(y / 8)[x / 8]) continue;
            // The outline is drawn here: the screen shows it, grid line or not.
            ++outlinePixels;
            const PackedColor c = view.colorAt(x, y);
            EXPECT_EQ(painted.pixel(x, y), qRgb(RedOf(c), GreenOf(c), BlueOf(c))) << x << "," << y;
        }
    EXPECT_GT(outlinePixels, 10);  // the dotted outline's dots on both edges
}

}  // namespace
