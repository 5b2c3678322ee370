#include "ui/palette_panel.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "document/current_color.h"
#include "document/image_document.h"
#include "raster/palette_grid.h"
#include "widgets/bitmap_image.h"

namespace quarn {

// PalImage: shows the document's PaletteBitmap at (0, 2) and hands presses to the panel.
class PaletteGridView : public QWidget {
public:
    PaletteGridView(PalettePanel& panel, const Bitmap& grid)
        : QWidget(&panel), panel_(panel), grid_(grid) {
        setObjectName(QStringLiteral("PalImage"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage image = AsImage(grid_);
        if (image.isNull()) return;
        QPainter painter(this);
        painter.drawImage(0, kPaletteGridTop, image);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        panel_.PalImageMouseDown(event->button(), p.x(), p.y());
        if (event->button() == Qt::RightButton && panel_.popup_)
            panel_.popup_->popup(event->globalPosition().toPoint());
    }

private:
    PalettePanel& panel_;
    const Bitmap& grid_;
};

namespace {

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A read-out right-aligned with its right edge at x = 94.
QLabel* MakeReadout(const QString& name, int y, QWidget* parent) {
    QLabel* label = MakeLabel(name, QStringLiteral("0"), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(54, y, 40, 16);
    return label;
}

}  // namespace

PalettePanel::PalettePanel(ImageDocument& doc, QWidget* parent) : QFrame(parent), doc_(doc) {
    setObjectName(QStringLiteral("Panel2"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);

    PalImage = new PaletteGridView(*this, doc_.Screen.PaletteBitmap);
    PalImage->setGeometry(2, 0, kPaletteGridSize, kPaletteGridSize + kPaletteGridTop);

    pb_color = new ColorSwatch(QStringLiteral("pb_color"), false, this);
    pb_color->setGeometry(8, 144, 116, 22);
    MakeLabel(QStringLiteral("Label3"), QStringLiteral("Red:"), this)->move(8, 182);
    MakeLabel(QStringLiteral("Label6"), QStringLiteral("Green:"), this)->move(8, 204);
    MakeLabel(QStringLiteral("Label7"), QStringLiteral("Blue:"), this)->move(8, 228);
    lb_red = MakeReadout(QStringLiteral("lb_red"), 182, this);
    lb_green = MakeReadout(QStringLiteral("lb_green"), 204, this);
    lb_blue = MakeReadout(QStringLiteral("lb_blue"), 228, this);
    pb_red = new ColorSwatch(QStringLiteral("pb_red"), true, this);
    pb_red->setGeometry(102, 176, 22, 22);
    pb_green = new ColorSwatch(QStringLiteral("pb_green"), true, this);
    pb_green->setGeometry(102, 200, 22, 22);
    pb_blue = new ColorSwatch(QStringLiteral("pb_blue"), true, this);
    pb_blue->setGeometry(102, 224, 22, 22);
}

void PalettePanel::PalImagePaint() {
    DrawPaletteGrid(doc_.Screen.PaletteBitmap, doc_.PaletteEntries());
    PalImage->update();
    ShowCurrentColor(doc_.Tools.CurrentColorIndex);
}

void PalettePanel::ShowCurrentColor(int index) {
    doc_.ChooseCurrentColor(index);
    const PaletteEntry& e =
        doc_.PaletteEntries()[static_cast<std::size_t>(doc_.Tools.CurrentColorIndex)];
    pb_color->setColor(e.Color);
    lb_red->setText(QString::number(e.Red));
    pb_red->setColor(PackColor(e.Red, 0, 0));
    lb_green->setText(QString::number(e.Green));
    pb_green->setColor(PackColor(0, e.Green, 0));
    lb_blue->setText(QString::number(e.Blue));
    pb_blue->setColor(PackColor(0, 0, e.Blue));
}

PackedColor PalettePanel::PalImageColorAt(int x, int y) const {
    return PaletteGridColorAt(doc_.Screen.PaletteBitmap, x, y,
                              FromQColor(PalImage->palette().color(QPalette::Window)));
}

void PalettePanel::PalImageMouseDown(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return;  // the right button opens the pop-up menu
    if (IsPaletteGridSeparator(x, y)) return;
    doc_.Tools.CurrentColorIndex = NearestPaletteIndex(doc_, PalImageColorAt(x, y));
    ShowCurrentColor(doc_.Tools.CurrentColorIndex);
    doc_.WorkCanvas.setBrushColor(doc_.Tools.CurrentColor);
    doc_.WorkCanvas.setPenColor(doc_.Tools.CurrentColor);
}

}  // namespace quarn
