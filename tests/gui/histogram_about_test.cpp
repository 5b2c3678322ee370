// Picture > Histogram and Help > About on the real main window: the chart as the window really
// renders it (grabbed offscreen), the count label, and the About box's texts and Enter key.

#include <QLabel>

#include "dialogs/about_box.h"
#include "dialogs/histogram_window.h"
#include "picture_dialogs.h"

using namespace quarn;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

// What one showing of the histogram window showed.
struct Shown {
    QImage chart;
    QString largest;
};

class HistogramTest : public MainWindowTest {
protected:
    // A picture whose every pixel has palette index 5, coloured (10, 20, 30): brightness 20.
    void PutOneColour(int width, int height, PackedColor colour) {
        {
            Palette colors = doc.PaletteColors();
            colors[5] = colour;
            doc.InstallPalette(colors);
        }
        PutPicture(width, height,
                   std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 5));
    }
    Shown RunHistogram() {
        Shown shown;
        RunWithDialog(ActionOf(*window, "Histogram1"), [&shown](QWidget* dialog) {
            auto* histogram = qobject_cast<THistogram*>(dialog);
            ASSERT_NE(histogram, nullptr);
            shown.chart = histogram->Image3->grab().toImage().convertToFormat(QImage::Format_RGB32);
            shown.largest = histogram->Label1->text();
            EXPECT_TRUE(histogram->Label1->isVisible());
            EXPECT_TRUE(histogram->Image3->isVisible());
            QTest::mouseClick(histogram->OK, Qt::LeftButton);
        });
        return shown;
    }
    // Every pixel of the chart black exactly where the axes and a bar of this height in this
    // column are.
    static void ExpectChart(const QImage& chart, int barColumn, int barHeight) {
        ASSERT_EQ(chart.size(), QSize(265, 265));
        int wrong = 0;
        for (int y = 0; y < 265; ++y)
            for (int x = 0; x < 265; ++x) {
                const bool axis = (x == 0 && y <= 255) || (y == 256 && x <= 256);
                const bool bar = x == barColumn && y <= 256 && y >= 257 - barHeight;
                const QRgb want = axis || bar ? kBlack : kWhite;
                if (chart.pixel(x, y) != want && ++wrong <= 5)
                    ADD_FAILURE() << "chart pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(HistogramTest, OneColourIsOneFullBarInItsColumnAndNothingAccumulates) {
    PutOneColour(640, 480, PackColor(10, 20, 30));
    const Shown first = RunHistogram();
    EXPECT_EQ(first.largest, "307200");
    ExpectChart(first.chart, 21, 256);

    // The same picture again shows the same; another picture's bar replaces the first one.
    const Shown again = RunHistogram();
    EXPECT_EQ(again.largest, "307200");
    EXPECT_EQ(again.chart, first.chart);

    PutOneColour(160, 120, PackColor(255, 255, 254));  // 764 div 3 = 254
    const Shown other = RunHistogram();
    EXPECT_EQ(other.largest, "19200");
    ExpectChart(other.chart, 255, 256);
    // The command only read the picture.
    EXPECT_TRUE(doc.ImageSaved());
    EXPECT_FALSE(ActionOf(*window, "Undo1")->isEnabled());
}

TEST_F(HistogramTest, TheChartAndLabelsAreHiddenUntilTheFirstRun) {
    EXPECT_FALSE(
        window->Pictures().Histogram()->Image3->isVisibleTo(window->Pictures().Histogram()));
    EXPECT_FALSE(
        window->Pictures().Histogram()->Label1->isVisibleTo(window->Pictures().Histogram()));
    EXPECT_TRUE(window->Pictures().Histogram()->OK->isVisibleTo(window->Pictures().Histogram()));
}

TEST_F(HistogramTest, APictureWithNoPixelsIsADivisionByZeroAndNoWindow) {
    PutOneColour(160, 120, PackColor(10, 20, 30));
    RunResize(ActionOf(*window, "Resize1"), {"0", "100"});
    ASSERT_EQ(doc.WorkBitmap().width(), 0);
    // No pixels is no picture for the menus: its items are off, and the resize can be undone.
    for (const char* off : {"Histogram1", "Resize1", "Saveas1", "CopyImage1"})
        EXPECT_FALSE(ActionOf(*window, off)->isEnabled()) << off;
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled());

    // The command itself, forced on, stops at the division.
    NoModalWindow guard;
    prompts.expectMessage(QStringLiteral("Floating point division by zero"));
    ActionOf(*window, "Histogram1")->setEnabled(true);
    ActionOf(*window, "Histogram1")->trigger();
    EXPECT_EQ(window->Pictures().Histogram()->Label1->text(), "0");
}

TEST_F(MainWindowTest, AboutShowsItsTextsEveryTimeAndEnterClosesIt) {
    for (int run = 0; run < 2; ++run) {
        RunWithDialog(ActionOf(*window, "about1"), [](QWidget* dialog) {
            auto* box = qobject_cast<TAboutBox*>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "About...");
            EXPECT_EQ(box->ProductName->text(), "Quarn KIV Editor");
            EXPECT_EQ(box->Version->text(), "Version 0.0.5");
            EXPECT_EQ(box->Comments->text(), "A palette picture editor for the Quarn games");
            for (QLabel* line : {box->Comments2, box->Comments3, box->Comments4, box->BottomLine})
                EXPECT_FALSE(line->text().isEmpty());
            EXPECT_EQ(box->OKButton->text(), "CLOSE");
            EXPECT_TRUE(box->OKButton->isDefault());
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_FALSE(box->isVisible());
            EXPECT_EQ(box->result(), QDialog::Accepted);
        });
    }
}

}  // namespace
