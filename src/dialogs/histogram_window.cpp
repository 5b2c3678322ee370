#include "dialogs/histogram_window.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>

#include "widgets/form_style.h"
#include "widgets/label_fit.h"
#include "widgets/paint_box.h"

namespace quarn {

namespace {

// The window is 305 x 367 with its frame; Qt sizes the inside, so the frame (4 pixels on each
// side and a 19-pixel title bar) is taken off.
constexpr int kClientWidth = 305 - 8;
constexpr int kClientHeight = 367 - 27;
// The vertical axis covers column 0 from row 0 to the row above the baseline; the horizontal axis
// covers the baseline from column 0 to the last bar's column.
constexpr int kAxisTop = 0;
constexpr int kAxisRight = BarColumn(255);

}  // namespace

THistogram::THistogram(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Histogram"));
    setWindowTitle(QStringLiteral("Histogram"));
    // A title bar with no buttons in it: the window is left through "OK".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);
    UseFormFont(*this);
    CreateControls();
}

void THistogram::CreateControls() {
    Image3 = new PaintBox(this, [this](QPainter& p) { PaintChart(p); });
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(9, 24, kChartSize, kChartSize);
    // The chart covers its whole area: nothing behind it needs painting first.
    Image3->setAttribute(Qt::WA_OpaquePaintEvent);
    Image3->hide();

    auto label = [this](const char* name, const QString& text, QRect place) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(place);
        l->hide();
        return l;
    };
    Label1 = label("Label1", QString(), {5, 0, 292, 17});
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2 = label("Label2", QStringLiteral("0"), {0, 287, 9, 17});
    Label4 = label("Label4", QStringLiteral("255"), {277, 288, 20, 16});
    // "0" may grow to the right, "255" only to the left: it ends at the window's edge.
    FitLabelToText(*Label2, Image3->x() + kChartSize - 1);
    FitLabelToText(*Label4, kClientWidth - 1);

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(104, 296, 81, 33);
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
}

void THistogram::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    CentreOnScreen(*this);
}

void THistogram::OKClick() {
    accept();
}

void THistogram::ShowCleared(std::int64_t largest) {
    ChartBars = {};
    for (QWidget* control : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                             static_cast<QWidget*>(Label4), static_cast<QWidget*>(Image3)})
        control->show();
    Label1->setText(QString::number(largest));
    Image3->update();
}

void THistogram::ShowBars(const BarHeights& heights) {
    ChartBars = heights;
    Image3->update();
}

void THistogram::PaintChart(QPainter& painter) const {
    painter.fillRect(0, 0, kChartSize, kChartSize, Qt::white);
    painter.fillRect(0, kAxisTop, 1, kChartBaseline - kAxisTop, Qt::black);
    painter.fillRect(0, kChartBaseline, kAxisRight + 1, 1, Qt::black);
    for (int p = 0; p < 256; ++p) {
        const int height = ChartBars[static_cast<std::size_t>(p)];
        if (height > 0)
            painter.fillRect(BarColumn(p), kChartBaseline + 1 - height, 1, height, Qt::black);
    }
}

}  // namespace quarn
