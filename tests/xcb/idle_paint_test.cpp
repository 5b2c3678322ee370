// The editor's windows on a real X server (xcb platform under Xvfb): once they have settled they
// must sit still, with no paint events and next to no CPU time, and what the screen holds must be
// the picture and the palette. The offscreen platform never paints to a screen, so a window whose
// paint asks for another paint only shows up here.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/image_view.h"
#include "app/palette_panel.h"
#include "dialogs/new_image_dialog.h"
#include "document/image_document.h"
#include "document/palette_grid.h"
#include "idle_probe.h"
#include "main_window_fixture.h"

namespace {

constexpr int kIdleMs = 3000;
// An idle window wakes for nothing; 2% of one core leaves room for the X connection's own work.
constexpr double kMaxIdleCpuShare = 0.02;
constexpr int kRawWidth = 320;
constexpr int kRawHeight = 200;
constexpr unsigned kPictureSeed = 11;

// The stock palette of the first game as its file holds it: entry i is bytes 3i, 3i+1, 3i+2.
std::vector<std::uint8_t> StockPaletteBytes() {
    return ReadBytes(QStringLiteral(QUARN_DATA_DIR "Quarn1.dat"));
}

QRgb EntryColor(const std::vector<std::uint8_t>& palette, int index) {
    const auto i = static_cast<std::size_t>(index) * 3;
    return qRgb(palette[i], palette[i + 1], palette[i + 2]);
}

// What the screen shows of widget right now, read back from the X server, as 0xffRRGGBB pixels.
QImage ScreenPixelsOf(const QWidget* widget) {
    const QWidget* top = widget->window();
    const QPoint origin = widget->mapTo(top, QPoint(0, 0));
    const QPixmap grabbed = top->screen()->grabWindow(top->winId(), origin.x(), origin.y(),
                                                      widget->width(), widget->height());
    return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
}

QString Hex(QRgb c) {
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// Keeps a picture of the whole window when QUARN_XCB_SCREENSHOT_DIR names a folder, for a person
// to look at.
void KeepScreenshot(const QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("QUARN_XCB_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    ScreenPixelsOf(window).save(QDir(dir).filePath(name));
}

// Every pixel of every cell of a palette grid drawn at (0, 2) of gridWidget, on the screen, is
// its palette entry's colour, and the lines between the cells are white.
void ExpectScreenShowsGrid(const QWidget* gridWidget, const std::vector<std::uint8_t>& palette) {
    const QImage screen = ScreenPixelsOf(gridWidget);
    ASSERT_GE(screen.width(), kPaletteGridSize);
    ASSERT_GE(screen.height(), kPaletteGridSize + kPaletteGridTop);
    int wrong = 0;
    QStringList examples;
    auto check = [&](int x, int y, QRgb expected, const QString& what) {
        const QRgb shown = screen.pixel(x, y);
        if (shown == expected) return;
        if (++wrong <= 5)
            examples << QStringLiteral("%1 at (%2, %3): %4, expected %5")
                            .arg(what)
                            .arg(x)
                            .arg(y)
                            .arg(Hex(shown), Hex(expected));
    };
    for (int k = 0; k < 256; ++k) {
        const int left = 8 * (k % 16);
        const int top = 8 * (k / 16) + kPaletteGridTop;
        for (int dy = 1; dy <= 7; ++dy)
            for (int dx = 1; dx <= 7; ++dx)
                check(left + dx, top + dy, EntryColor(palette, k),
                      QStringLiteral("cell %1").arg(k));
        check(left, top + 4, qRgb(255, 255, 255), QStringLiteral("line left of cell %1").arg(k));
    }
    EXPECT_EQ(wrong, 0) << examples.join(QStringLiteral("; ")).toStdString();
}

// The real main window on a real X server, exposed and active (as a desktop makes a window the
// user opens) before each test goes on.
class XcbMainWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    // File > Load image of a 320 x 200 raw picture, then "Palette from Quarn1" from the palette
    // panel's menu.
    void LoadPictureUnderStockPalette() {
        picture = RandomBytes(kRawWidth * kRawHeight, kPictureSeed);
        LoadThroughMenu(dir.write(QStringLiteral("idle.kiv"), picture));
        ASSERT_EQ(doc.ImageWidth, kRawWidth);
        ASSERT_EQ(doc.ImageHeight, kRawHeight);
        window->PalletefromQuarn11->trigger();
        // The stock palettes must lie beside the test program, as beside the editor.
        palette = StockPaletteBytes();
        ASSERT_EQ(palette.size(), 768u);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(doc.PaletteEntries[static_cast<std::size_t>(i)].Red, palette[3u * i])
                << "palette not loaded from " << doc.ProgramDir.toStdString();
    }

    void ZoomWithButton(int factor) {
        QAbstractButton* button = window->ZoomGroup->button(factor);
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_EQ(doc.ZoomFactor, factor);
    }

    // After settling, 3 s in the event loop with no paint and under 2% of a core; then a
    // requested repaint of probe is counted, so the counter is known to see this window's paints.
    void ExpectIdleThenProbeCounted(QWidget* probe) {
        const bool wentQuiet = SettleUntilQuiet();
        const IdleReport idle = RunIdle(kIdleMs);
        std::printf("idle %d ms: %d paints, %.2f%% of a core\n", kIdleMs, idle.paints,
                    100.0 * idle.cpuShare);
        EXPECT_EQ(idle.paints, 0) << "painted while idle: " << idle.painted.toStdString()
                                  << (wentQuiet ? "" : " (never went quiet after the start)");
        EXPECT_LT(idle.cpuShare, kMaxIdleCpuShare) << "idle CPU share " << idle.cpuShare;

        probe->update();
        const IdleReport afterUpdate = RunIdle(300);
        EXPECT_GT(afterUpdate.paints, 0) << "a requested repaint was not counted";
    }

    std::vector<std::uint8_t> picture;
    std::vector<std::uint8_t> palette;
};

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
    Tfrm_New* dialog = window->frm_New;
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
    ASSERT_EQ(doc.ViewOffsetX, 0);
    ASSERT_EQ(doc.ViewOffsetY, 0);
    KeepScreenshot(window.get(), QStringLiteral("main_window_2x.png"));

    const QImage view = ScreenPixelsOf(window->Image1);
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

    ExpectScreenShowsGrid(window->Panel2->PalImage, palette);
    // The current colour's swatch shows entry 0.
    const QImage swatch = ScreenPixelsOf(window->Panel2->pb_color);
    EXPECT_EQ(Hex(swatch.pixel(swatch.width() / 2, swatch.height() / 2)),
              Hex(EntryColor(palette, doc.CurrentColorIndex)));
}

}  // namespace
