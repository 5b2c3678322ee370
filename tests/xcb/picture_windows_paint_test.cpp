// The picture operations' windows on a real X server: Resize picture, New Depth, Histogram and
// the About box, each shown, exposed and active, must sit still once settled; and the histogram's
// chart on the screen must be the bars of the picture.

#include <QLabel>
#include <QPushButton>

#include "dialogs/about_box.h"
#include "dialogs/depth_dialog.h"
#include "dialogs/histogram_window.h"
#include "dialogs/resize_dialog.h"
#include "modal_answerer.h"
#include "operations/histogram.h"
#include "xcb_main_window_fixture.h"

using namespace quarn;

namespace {

// Every pixel of the picture is entry 5, coloured (10, 20, 30): brightness 20, whose bar stands in
// column 21.
constexpr int kOneColourIndex = 5;
constexpr int kOneColourBarColumn = 21;

class XcbPictureWindowsTest : public XcbMainWindowTest {
protected:
    void PutOneColourPicture() {
        {
            Palette colors = doc.PaletteColors();
            colors[kOneColourIndex] = PackColor(10, 20, 30);
            doc.InstallPalette(colors);
        }
        PutPicture(kRawWidth, kRawHeight,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(kRawWidth) * kRawHeight,
                                             kOneColourIndex));
    }
    // The histogram window of a one-colour picture as the command shows it: idle, and the chart the
    // X server holds is white with black axes and one full bar in the colour's column, pixel for
    // pixel.
    void CheckHistogramOnTheScreen(THistogram* histogram) {
        ASSERT_NO_FATAL_FAILURE(ShowExposedAndActive(histogram));
        ASSERT_TRUE(histogram->Image3->isVisible());
        EXPECT_EQ(histogram->Label1->text(), QString::number(kRawWidth * kRawHeight));
        ExpectIdleThenProbeCounted(histogram->Image3);

        SettleUntilQuiet(300);
        KeepScreenshot(histogram, QStringLiteral("histogram.png"));
        const QImage chart = ScreenPixelsOf(histogram->Image3);
        ASSERT_EQ(chart.size(), QSize(kChartSize, kChartSize));
        QImage expected(kChartSize, kChartSize, QImage::Format_RGB32);
        for (int y = 0; y < kChartSize; ++y)
            for (int x = 0; x < kChartSize; ++x) {
                const bool axis =
                    (x == 0 && y < kChartBaseline) || (y == kChartBaseline && x <= 256);
                // The full bar: 256 rows from the baseline up to row 1.
                const bool bar = x == kOneColourBarColumn && y >= 1 && y <= kChartBaseline;
                expected.setPixel(x, y, axis || bar ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            }
        ExpectSamePixels(chart, expected, chart.rect(), QStringLiteral("the chart on the screen"));
    }
};

TEST_F(XcbPictureWindowsTest, ResizePictureDialogIdle) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    Tfrm_Res* dialog = window->Pictures().frm_Res();
    ASSERT_NO_FATAL_FAILURE(ShowExposedAndActive(dialog));
    ExpectIdleThenProbeCounted(dialog);
    KeepScreenshot(dialog, QStringLiteral("resize_dialog.png"));
    dialog->hide();
}

TEST_F(XcbPictureWindowsTest, NewDepthDialogIdle) {
    ASSERT_NO_FATAL_FAILURE(LoadPictureUnderStockPalette());
    DepthDialog* dialog = window->Pictures().ChangeDepthDialog();
    ASSERT_NO_FATAL_FAILURE(ShowExposedAndActive(dialog));
    ExpectIdleThenProbeCounted(dialog);
    KeepScreenshot(dialog, QStringLiteral("new_depth_dialog.png"));
    dialog->hide();
}

TEST_F(XcbPictureWindowsTest, AboutBoxIdle) {
    TAboutBox* box = window->Pictures().AboutBox();
    box->SetTexts();
    ASSERT_NO_FATAL_FAILURE(ShowExposedAndActive(box));
    ExpectIdleThenProbeCounted(box);
    KeepScreenshot(box, QStringLiteral("about_box.png"));
    box->hide();
}

// Picture > Histogram itself runs: the checks are made while its window is up, in its modal loop.
TEST_F(XcbPictureWindowsTest, HistogramIdleAndItsChartOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(PutOneColourPicture());
    THistogram* histogram = window->Pictures().Histogram();
    ModalAnswerer answer([&](QWidget* modal) {
        ASSERT_EQ(modal, histogram);
        CheckHistogramOnTheScreen(histogram);
        histogram->OK->click();
    });
    window->ShowDocumentState();
    ActionOf(*window, "Histogram1")->trigger();
    EXPECT_FALSE(histogram->isVisible());
}

}  // namespace
