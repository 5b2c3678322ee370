#pragma once

// The real main window on a real X server (xcb platform under Xvfb), and what the real-paint tests
// read back from the screen.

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

#include "document/image_document.h"
#include "idle_probe.h"
#include "main_window_fixture.h"
#include "raster/palette_grid.h"
#include "ui/image_view.h"
#include "ui/palette_panel.h"

namespace quarn {

// Long enough for any repaint loop or timer of 1 Hz or more to show; short enough that the dozen
// windows and states measured stay well inside the test's time.
inline constexpr int kIdleMs = 2000;
// An idle window wakes for nothing; 2% of one core leaves room for the X connection's own work.
inline constexpr double kMaxIdleCpuShare = 0.02;
inline constexpr int kRawWidth = 320;
inline constexpr int kRawHeight = 200;
inline constexpr unsigned kPictureSeed = 11;

// The stock palette of the first game as its file holds it: entry i is bytes 3i, 3i+1, 3i+2.
inline std::vector<std::uint8_t> StockPaletteBytes() {
    return ReadBytes(QUARN_DATA_DIR "Quarn1.dat");
}

inline QRgb EntryColor(const std::vector<std::uint8_t>& palette, int index) {
    const auto i = static_cast<std::size_t>(index) * 3;
    return qRgb(palette[i], palette[i + 1], palette[i + 2]);
}

// What the screen shows of widget right now, read back from the X server, as 0xffRRGGBB pixels.
inline QImage ScreenPixelsOf(const QWidget* widget) {
    const QWidget* top = widget->window();
    const QPoint origin = widget->mapTo(top, QPoint(0, 0));
    const QPixmap grabbed = top->screen()->grabWindow(top->winId(), origin.x(), origin.y(),
                                                      widget->width(), widget->height());
    return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
}

inline QString Hex(QRgb c) {
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

// Keeps a picture of the whole window when QUARN_XCB_SCREENSHOT_DIR names a folder, for a person
// to look at.
inline void KeepScreenshot(const QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("QUARN_XCB_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    ScreenPixelsOf(window).save(QDir(dir).filePath(name));
}

// Keeps what the screen shows in area (screen coordinates), all windows in it, when
// QUARN_XCB_SCREENSHOT_DIR names a folder.
inline void KeepScreenArea(const QRect& area, const QString& name) {
    const QString dir = qEnvironmentVariable("QUARN_XCB_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(QDir(dir).filePath(name));
}

// Every pixel of every cell of a palette grid drawn at (0, 2) of gridWidget, on the screen, is
// its palette entry's colour, and the lines between the cells are white.
inline void ExpectScreenShowsGrid(const QWidget* gridWidget,
                                  const std::vector<std::uint8_t>& palette) {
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

// Shows window without a modal loop of its own (the commands' exec() would hold the test) and
// waits until it is mapped, exposed and active, as the desktop makes a window the user opens.
inline void ShowExposedAndActive(QWidget* window) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Every pixel of region is the same in shown (read from the screen) and expected (the widget's
// own rendering, or the picture it must show), both RGB32; names the first few that are not.
inline void ExpectSamePixels(const QImage& shown, const QImage& expected, const QRect& region,
                             const QString& what) {
    ASSERT_TRUE(shown.rect().contains(region)) << what.toStdString() << ": screen too small";
    ASSERT_TRUE(expected.rect().contains(region)) << what.toStdString() << ": rendering too small";
    int wrong = 0;
    QStringList examples;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QRgb s = shown.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            if (s != e && ++wrong <= 5)
                examples << QStringLiteral("(%1, %2): %3, expected %4")
                                .arg(x)
                                .arg(y)
                                .arg(Hex(s), Hex(e));
        }
    EXPECT_EQ(wrong, 0) << what.toStdString() << " differs from what it should show at "
                        << examples.join(QStringLiteral("; ")).toStdString();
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
        LoadThroughMenu(dir.write("idle.kiv", picture));
        ASSERT_EQ(doc.ImageWidth(), kRawWidth);
        ASSERT_EQ(doc.ImageHeight(), kRawHeight);
        window->Palettes().PalletefromQuarn11()->trigger();
        // The stock palettes must lie beside the test program, as beside the editor.
        palette = StockPaletteBytes();
        ASSERT_EQ(palette.size(), 768u);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(doc.PaletteEntries()[static_cast<std::size_t>(i)].Red, palette[3u * i])
                << "palette not loaded from " << doc.ProgramDir;
    }

    void ZoomWithButton(int factor) {
        QAbstractButton* button = window->View().ZoomGroup()->button(factor);
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_EQ(Screen().ZoomFactor, factor);
    }

    // After settling, kIdleMs in the event loop with no paint and under 2% of a core; then a
    // requested repaint of probe is counted, so the counter is known to see this window's paints.
    void ExpectIdleThenProbeCounted(QWidget* probe) {
        const bool wentQuiet = SettleUntilQuiet();
        const IdleReport idle = RunIdle(kIdleMs);
        std::printf("%s idle %d ms: %d paints, %.2f%% of a core\n",
                    qPrintable(probe->window()->objectName()), kIdleMs, idle.paints,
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

}  // namespace quarn
