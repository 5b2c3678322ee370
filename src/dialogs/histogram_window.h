#pragma once

#include "operations/histogram.h"
#include "widgets/form_dialog.h"
#include "widgets/paint_box.h"

class QLabel;
class QPainter;
class QPushButton;

namespace quarn {

// The "Histogram" window (Histogram): the bar chart of a picture's pixels counted by brightness,
// with the largest count above it. The Histogram command fills it (ShowCounts) and then shows it
// modally; the window itself computes nothing.
//
// Created once and kept for the whole run. The chart (Image3) and the labels are hidden until the
// first run of the command, then stay visible. Image3 paints a 265 x 265 chart from the bar
// heights it was given (ChartBars, in chart pixels as histogram.h places them); its paint only
// paints. Controls sit at fixed places in pixels (no layouts).
class THistogram : public FormDialog {
    Q_OBJECT

public:
    explicit THistogram(QWidget* parent = nullptr);

    // Handler, named after the component and the event: closes the window.
    void OKClick();

    // The chart cleared to its axes (no bars), the labels and the chart made visible, and
    // Label1 showing largest in decimal.
    void ShowCleared(std::int64_t largest);
    // The bars the chart shows from now on.
    void ShowBars(const BarHeights& heights);

    // Paints the whole chart: white, the black axes, the bars of ChartBars.
    void PaintChart(QPainter& painter) const;

    BarHeights ChartBars{};

    PaintBox* Image3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* OK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
};

}  // namespace quarn
