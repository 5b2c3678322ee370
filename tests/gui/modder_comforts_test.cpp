// The comforts for modders: the pointer read-out, the wheel, the one-letter keys and the pixel
// grid, driven by real events on the real window.

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <stdexcept>
#include <string>

#include "formats/clipboard_picture.h"
#include "main_window_fixture.h"
#include "modal_answerer.h"
#include "ui/draw_options.h"
#include "ui/image_view.h"
#include "widgets/std_text.h"
#include "window_items.h"

using namespace quarn;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

int IndexAt(int x, int y) {
    return (x * 7 + y * 13) & 255;
}
// Distinct colours, so a colour names its index.
PackedColor ColorOf(int i) {
    return PackColor(i, 255 - i, (i * 3) & 255);
}

class ModderComfortsTest : public MainWindowTest {
protected:
    // The keys are the window's own: they act while it is the active window, as it is for a user.
    void SetUp() override {
        MainWindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void LoadPicture() {
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[i] = ColorOf(i);
        doc.InstallPalette(palette);
        std::vector<std::uint8_t> pixels(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels[static_cast<std::size_t>(y * kWidth + x)] =
                    static_cast<std::uint8_t>(IndexAt(x, y));
        PutPicture(kWidth, kHeight, pixels);
    }
    // The read-out's two lines, found by their names in the right-hand panel.
    QLabel* ReadoutLine(const char* name) {
        auto* line = window->Panel1()->findChild<QLabel*>(QString::fromLatin1(name));
        if (!line) throw std::runtime_error(std::string("no read-out line ") + name);
        return line;
    }
    QLabel* PlaceLabel() { return ReadoutLine("PointerPlace"); }
    QLabel* PixelLabel() { return ReadoutLine("PointerPixel"); }
    QString PlaceLine() { return PlaceLabel()->text(); }
    QString PixelLine() { return PixelLabel()->text(); }
    static QString PixelText(int x, int y) {
        const int i = IndexAt(x, y);
        const PackedColor c = ColorOf(i);
        return QStringLiteral("#%1  %2 %3 %4").arg(i).arg(RedOf(c)).arg(GreenOf(c)).arg(BlueOf(c));
    }
    static QString SizeText() { return QStringLiteral("640 \u00D7 480"); }

    void Zoom(int factor) { window->View().ZoomGroup()->button(factor)->click(); }
    void Wheel(QPoint at, QPoint angleDelta, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF local(at);
        QWheelEvent event(local, window->Image1()->mapToGlobal(local), QPoint(), angleDelta,
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->Image1(), &event);
    }
    QScrollBar* HBar() { return window->Image1()->horizontalBar(); }
    QScrollBar* VBar() { return window->Image1()->verticalBar(); }
    // The offsets always follow the bars.
    void ExpectOffsetsFollowBars() {
        EXPECT_EQ(Screen().ViewOffsetX, HBar()->value());
        EXPECT_EQ(Screen().ViewOffsetY, VBar()->value());
    }
    int ShownIndex(QPoint viewPoint) {
        return Screen().ViewBitmap.indexRow(viewPoint.y())[viewPoint.x()];
    }
};

TEST_F(ModderComfortsTest, ReadoutNamesThePixelUnderThePointerAtOneXAndAtTenXScrolledToTheEnd) {
    EXPECT_EQ(PlaceLine(), QString());
    EXPECT_EQ(PixelLine(), QString());  // no picture: nothing
    LoadPicture();
    const int viewWidth = window->Image1()->width();
    const int viewHeight = window->Image1()->height();

    struct Case {
        QPoint view;
        QPoint picture;
    };
    // At 1X the picture (640 x 480) is smaller than the view: past its edges there is no pixel.
    // The harness's first synthetic move into a fresh window only enters it.
    QTest::mouseMove(window->Image1(), {5, 5});
    for (const Case& c : {Case{{0, 1}, {0, 1}}, Case{{123, 45}, {123, 45}},
                          Case{{639, 479}, {639, 479}}, Case{{639, 0}, {639, 0}}}) {
        QTest::mouseMove(window->Image1(), c.view);
        EXPECT_EQ(PlaceLine(), QStringLiteral("%1, %2").arg(c.picture.x()).arg(c.picture.y()));
        EXPECT_EQ(PixelLine(), PixelText(c.picture.x(), c.picture.y()));
    }
    for (QPoint beyond : {QPoint(640, 10), QPoint(10, 480), QPoint(650, 500)}) {
        QTest::mouseMove(window->Image1(), beyond);
        EXPECT_EQ(PlaceLine(), QString()) << beyond.x() << "," << beyond.y();
        EXPECT_EQ(PixelLine(), SizeText());
    }

    // At 10X, both bars at their ends: the view's last picture column and row are 639 and 479.
    Zoom(10);
    HBar()->setValue(HBar()->maximum());
    VBar()->setValue(VBar()->maximum());
    ASSERT_EQ(Screen().ViewOffsetX, kWidth * 10 - viewWidth + 1);
    ASSERT_EQ(Screen().ViewOffsetY, kHeight * 10 - viewHeight + 1);
    const auto pictureAt = [&](QPoint view) {
        return QPoint((view.x() + Screen().ViewOffsetX) / 10,
                      (view.y() + Screen().ViewOffsetY) / 10);
    };
    for (QPoint view : {QPoint(viewWidth - 2, viewHeight - 2), QPoint(1, 0), QPoint(7, 300),
                        QPoint(viewWidth - 12, 3)}) {
        QTest::mouseMove(window->Image1(), view);
        const QPoint p = pictureAt(view);
        ASSERT_TRUE(p.x() < kWidth && p.y() < kHeight);
        EXPECT_EQ(PlaceLine(), QStringLiteral("%1, %2").arg(p.x()).arg(p.y()));
        EXPECT_EQ(PixelLine(), PixelText(p.x(), p.y()));
        EXPECT_EQ(ShownIndex(view), IndexAt(p.x(), p.y()));  // the view shows the same pixel
    }
    EXPECT_EQ(pictureAt({viewWidth - 2, viewHeight - 2}), QPoint(639, 479));

    // Scrolling while the pointer stands still: the read-out follows the picture.
    QTest::mouseMove(window->Image1(), {100, 100});
    HBar()->setValue(0);
    EXPECT_EQ(PlaceLine(), QStringLiteral("10, %1").arg((100 + Screen().ViewOffsetY) / 10));

    // Leaving the view shows the size.
    // (Above the palette grid: over the grid the read-out names the entry under the pointer.)
    QTest::mouseMove(window->Panel1(), {60, 4});
    EXPECT_FALSE(window->Image1()->pointerPosition().has_value());
    EXPECT_EQ(PlaceLine(), QString());
    EXPECT_EQ(PixelLine(), SizeText());

    ActionOf(*window, "Closeimage1")->trigger();
    EXPECT_EQ(PixelLine(), QString());
}

TEST_F(ModderComfortsTest, ReadoutLinesSitInTheFreeStripUnderTheOptionsBox) {
    const int optionsBottom = window->Drawing().DrawOptions()->geometry().bottom() + 1;
    ASSERT_EQ(optionsBottom, 488 + kDrawOptionsHeight);
    const auto others = [&] {
        std::vector<QWidget*> widgets;
        for (QWidget* w : window->Panel1()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != PlaceLabel() && w != PixelLabel()) widgets.push_back(w);
        return widgets;
    }();
    const auto checkInStrip = [&](QLabel* line) {
        const QRect r = line->geometry();
        EXPECT_GE(r.top(), optionsBottom) << line->objectName().toStdString();
        EXPECT_LE(r.bottom(), window->Panel1()->height() - 1);
        EXPECT_TRUE(window->Panel1()->rect().contains(r));
        for (QWidget* w : others) {
            if (w->isVisible()) {
                EXPECT_FALSE(w->geometry().intersects(r)) << w->objectName().toStdString();
            }
        }
    };

    // The initial window: both lines.
    EXPECT_TRUE(PlaceLabel()->isVisible());
    EXPECT_TRUE(PixelLabel()->isVisible());
    checkInStrip(PlaceLabel());
    checkInStrip(PixelLabel());
    EXPECT_LT(PlaceLabel()->geometry().top(), PixelLabel()->geometry().top());

    // The least height: still both lines, the first one above the second.
    window->resize(window->minimumSize());
    QApplication::processEvents();
    ASSERT_EQ(window->Panel1()->height(), 667);
    EXPECT_TRUE(PlaceLabel()->isVisible());
    EXPECT_TRUE(PixelLabel()->isVisible());
    checkInStrip(PlaceLabel());
    checkInStrip(PixelLabel());
    EXPECT_LE(PlaceLabel()->geometry().bottom(), PixelLabel()->geometry().top());
}

TEST_F(ModderComfortsTest, WheelScrollsThroughTheBarsAndShiftScrollsSideways) {
    LoadPicture();
    Zoom(2);
    ASSERT_TRUE(HBar()->isVisible());
    ASSERT_TRUE(VBar()->isVisible());

    Wheel({100, 100}, {0, -120});  // one notch toward the user: down by 48 view pixels
    EXPECT_EQ(VBar()->value(), 48);
    EXPECT_EQ(HBar()->value(), 0);
    ExpectOffsetsFollowBars();
    EXPECT_EQ(ShownIndex({0, 0}), IndexAt(0, 24));  // the view shows the new part

    Wheel({100, 100}, {0, -240});
    EXPECT_EQ(VBar()->value(), 144);
    Wheel({100, 100}, {0, 120});
    EXPECT_EQ(VBar()->value(), 96);
    Wheel({100, 100}, {0, 12000});  // stops at the top
    EXPECT_EQ(VBar()->value(), 0);
    ExpectOffsetsFollowBars();

    Wheel({100, 100}, {0, -120}, Qt::ShiftModifier);
    EXPECT_EQ(HBar()->value(), 48);
    EXPECT_EQ(VBar()->value(), 0);
    ExpectOffsetsFollowBars();
    EXPECT_EQ(ShownIndex({0, 0}), IndexAt(24, 0));
    Wheel({100, 100}, {-120000, 0});  // a sideways wheel, to the right end
    EXPECT_EQ(HBar()->value(), HBar()->maximum());
    ExpectOffsetsFollowBars();

    // At 1X the picture fits: the wheel moves nothing.
    Zoom(1);
    Wheel({100, 100}, {0, -120});
    EXPECT_EQ(Screen().ViewOffsetY, 0);
}

TEST_F(ModderComfortsTest, CtrlWheelStepsThroughTheFactorsKeepingThePixelUnderThePointer) {
    LoadPicture();
    const QPoint at(300, 200);
    const int px = 300;
    const int py = 200;
    const auto expectFactor = [&](int factor) {
        EXPECT_EQ(Screen().ZoomFactor, factor);
        // Past 10X no zoom button is down.
        EXPECT_EQ(window->View().ZoomGroup()->checkedId(), factor <= 10 ? factor : -1);
        ExpectOffsetsFollowBars();
        // Inside the scroll range here: the same pixel stays under the pointer, on the view too.
        EXPECT_EQ(Screen().ViewToPictureX(at.x()), px);
        EXPECT_EQ(Screen().ViewToPictureY(at.y()), py);
        EXPECT_EQ(ShownIndex(at), IndexAt(px, py));
        EXPECT_EQ(PlaceLine(), QStringLiteral("300, 200"));
    };
    for (int factor : {2, 4, 6, 8, 10, 12, 16, 24, 32, 32}) {
        SCOPED_TRACE(factor);
        Wheel(at, {0, 120}, Qt::ControlModifier);
        expectFactor(factor);
    }
    for (int factor : {24, 16, 12, 10, 8, 6, 4, 2, 1, 1}) {
        SCOPED_TRACE(factor);
        Wheel(at, {0, -120}, Qt::ControlModifier);
        expectFactor(factor);
    }

    // Where the wanted offset is outside the range, the bar's end is as near as it gets.
    Zoom(10);
    HBar()->setValue(HBar()->maximum());
    VBar()->setValue(VBar()->maximum());
    Wheel({10, 10}, {0, -120}, Qt::ControlModifier);
    EXPECT_EQ(Screen().ZoomFactor, 8);
    EXPECT_EQ(HBar()->value(), HBar()->maximum());
    EXPECT_EQ(HBar()->maximum(), kWidth * 8 - window->Image1()->width() + 1);
    EXPECT_EQ(VBar()->value(), VBar()->maximum());
    ExpectOffsetsFollowBars();
}

TEST_F(ModderComfortsTest, LetterKeysChooseToolsAndPlusMinusStepTheZoom) {
    LoadPicture();
    struct Case {
        Qt::Key key;
        Tool tool;
        QToolButton* button;
    } cases[] = {
        {Qt::Key_B, Tool::Brush, window->Drawing().DrawButton()},
        {Qt::Key_F, Tool::Fill, window->Drawing().FloodFill()},
        {Qt::Key_R, Tool::Rectangle, window->Drawing().RectButton()},
        {Qt::Key_I, Tool::PickColor, window->Drawing().PickButton()},
        {Qt::Key_S, Tool::Select, window->Drawing().SelectButton()},
        {Qt::Key_E, Tool::Ellipse, window->Drawing().CircleButton()},
        {Qt::Key_L, Tool::Line, window->Drawing().LineButton()},
    };
    for (const Case& c : cases) {
        QTest::keyClick(window.get(), c.key);
        EXPECT_EQ(window->Drawing().Tools().CurrentTool, c.tool) << c.key;
        EXPECT_TRUE(c.button->isChecked());
    }
    // The button's action ran: Line set the pen size to 5, Select then to 1 and ended the
    // selection.
    doc.Tools.PenSize = 15;
    QTest::keyClick(window.get(), Qt::Key_B);
    EXPECT_EQ(doc.Tools.PenSize, 5);
    doc.Tools.HasSelection = true;
    QTest::keyClick(window.get(), Qt::Key_S);
    EXPECT_EQ(doc.Tools.PenSize, 1);
    EXPECT_FALSE(doc.Tools.HasSelection);

    // "+" and "-": the next factor as Ctrl + wheel gives it; with the pointer away from the view
    // the picture pixel in the view's middle stays there.
    Zoom(2);
    VBar()->setValue(100);
    HBar()->setValue(50);
    ASSERT_FALSE(window->Image1()->pointerPosition().has_value());
    const QPoint middle(window->Image1()->width() / 2, window->Image1()->height() / 2);
    const int middleX = Screen().ViewToPictureX(middle.x());
    const int middleY = Screen().ViewToPictureY(middle.y());
    QTest::keyClick(window.get(), Qt::Key_Plus);
    EXPECT_EQ(Screen().ZoomFactor, 4);
    EXPECT_TRUE(window->View().ZoomGroup()->button(4)->isChecked());
    EXPECT_EQ(Screen().ViewToPictureX(middle.x()), middleX);
    EXPECT_EQ(Screen().ViewToPictureY(middle.y()), middleY);
    EXPECT_EQ(ShownIndex(middle), IndexAt(middleX, middleY));
    ExpectOffsetsFollowBars();
    QTest::keyClick(window.get(), Qt::Key_Minus);
    QTest::keyClick(window.get(), Qt::Key_Minus);
    QTest::keyClick(window.get(), Qt::Key_Minus);
    EXPECT_EQ(Screen().ZoomFactor, 1);
    EXPECT_TRUE(window->View().ZoomGroup()->button(1)->isChecked());
    // With Ctrl the letters are the menus' shortcuts, never tools.
    const Tool before = window->Drawing().Tools().CurrentTool;
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(window->Drawing().Tools().CurrentTool, before);
}

TEST_F(ModderComfortsTest, KeysTypedIntoATextFieldOrTheNewImageDialogChooseNothing) {
    LoadPicture();
    auto* field = new QLineEdit(window->centralWidget());
    field->setGeometry(10, 10, 100, 20);
    field->show();
    field->setFocus();
    for (Qt::Key key : {Qt::Key_B, Qt::Key_L, Qt::Key_G, Qt::Key_Plus}) QTest::keyClick(field, key);
    EXPECT_EQ(field->text(), QStringLiteral("blg+"));
    EXPECT_EQ(window->Drawing().Tools().CurrentTool, Tool::None);
    EXPECT_EQ(Screen().ZoomFactor, 1);
    delete field;

    bool typed = false;
    ModalAnswerer answer([&](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("NewPal"));
        ASSERT_NE(name, nullptr);
        name->setFocus();
        QTest::keyClick(name, Qt::Key_F);
        QTest::keyClick(name, Qt::Key_Plus);
        QTest::keyClick(dialog, Qt::Key_R);  // the dialog itself does not pass keys on
        typed = name->text().contains(QLatin1String("f+"));
        dialog->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    ActionOf(*window, "Newimage1")->trigger();
    EXPECT_TRUE(typed);
    EXPECT_EQ(window->Drawing().Tools().CurrentTool, Tool::None);
    EXPECT_FALSE(window->Drawing().ToolGroup()->checkedButton());
    EXPECT_EQ(Screen().ZoomFactor, 1);
}

class PixelGridTest : public ModderComfortsTest {
protected:
    // Everything that leaves the editor or is read back from the picture.
    struct Outputs {
        QByteArray savedFile;
        QByteArray copied;
        int picked = -1;
    };
    Outputs TakeOutputs(const std::string& name, QPoint pickAt) {
        Outputs out;
        SaveThroughMenu(dir.path(name));
        QFile saved(ToQString(dir.path(name)));
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        out.savedFile = saved.readAll();
        ActionOf(*window, "CopyImage1")->trigger();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data) out.copied = data->data(kClipboardPictureMimeType);
        QTest::keyClick(window.get(), Qt::Key_I);
        EXPECT_EQ(window->Drawing().Tools().CurrentTool, Tool::PickColor);
        doc.ChooseCurrentColor(0);
        QTest::mouseClick(window->Image1(), Qt::LeftButton, {}, pickAt);
        out.picked = doc.Tools.CurrentColorIndex;
        return out;
    }
    // True when the screen's picture shows exactly the view picture's colours.
    bool ScreenIsViewBitmap() {
        const QImage screen = window->Image1()->shownImage();
        if (screen.size() != QSize(Screen().ViewBitmap.width(), Screen().ViewBitmap.height()))
            return false;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const PackedColor c = Screen().ViewBitmap.colorAt(x, y);
                if (screen.pixel(x, y) != qRgb(RedOf(c), GreenOf(c), BlueOf(c))) return false;
            }
        return true;
    }
};

TEST_F(PixelGridTest, GridShowsOnTheScreenFromSixXAndReachesNothingElse) {
    LoadPicture();
    Zoom(6);
    EXPECT_FALSE(window->View().PixelGridOn());
    const QPoint onGridLine(6 * 5, 6 * 3 + 2);  // first view column of picture pixel (5, 3)
    const Outputs off = TakeOutputs("off.kiv", onGridLine);
    EXPECT_TRUE(ScreenIsViewBitmap());

    QTest::keyClick(window.get(), Qt::Key_G);
    ASSERT_TRUE(window->View().PixelGridOn());
    // On the screen: the line is there, between pixels, and the inside of a pixel is untouched.
    const QImage screen = window->Image1()->shownImage();
    const auto viewColor = [&](QPoint p) {
        const PackedColor c = Screen().ViewBitmap.colorAt(p.x(), p.y());
        return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
    };
    for (QPoint line : {QPoint(6, 1), QPoint(1, 6), QPoint(6 * 100, 6 * 70 + 3), onGridLine})
        EXPECT_NE(screen.pixel(line), viewColor(line)) << line.x() << "," << line.y();
    for (QPoint inside : {QPoint(0, 0), QPoint(7, 7), QPoint(6 * 100 + 5, 6 * 70 + 5)})
        EXPECT_EQ(screen.pixel(inside), viewColor(inside)) << inside.x() << "," << inside.y();
    // The grid follows a scroll: a column one view pixel to the right now starts a block.
    HBar()->setValue(1);
    EXPECT_NE(window->Image1()->shownImage().pixel(5, 1), viewColor({5, 1}));
    EXPECT_EQ(window->Image1()->shownImage().pixel(6, 1), viewColor({6, 1}));
    HBar()->setValue(0);

    const Outputs on = TakeOutputs("on.kiv", onGridLine);
    EXPECT_EQ(on.savedFile, off.savedFile);
    EXPECT_EQ(on.savedFile.size(), kWidth * kHeight);
    EXPECT_FALSE(on.copied.isEmpty());
    EXPECT_EQ(on.copied, off.copied);
    EXPECT_EQ(on.picked, IndexAt(5, 3));
    EXPECT_EQ(on.picked, off.picked);
    EXPECT_EQ(doc.WorkBitmap().indexRow(3)[5], IndexAt(5, 3));

    // Below 6X no grid, though it comes back at 6X; G does nothing there.
    Zoom(4);
    EXPECT_TRUE(ScreenIsViewBitmap());
    QTest::keyClick(window.get(), Qt::Key_G);
    EXPECT_TRUE(window->View().PixelGridOn());
    Zoom(10);
    EXPECT_FALSE(ScreenIsViewBitmap());
    QTest::keyClick(window.get(), Qt::Key_G);
    EXPECT_FALSE(window->View().PixelGridOn());
    EXPECT_TRUE(ScreenIsViewBitmap());
}

}  // namespace
