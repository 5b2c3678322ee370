#include "ui/draw_options.h"

#include <QMouseEvent>
#include <QPainter>

#include "document/image_document.h"
#include "raster/canvas.h"
#include "widgets/bitmap_image.h"

namespace quarn {

namespace {

// One pen size of the box: the cell highlighted while it is chosen, and its sample dot drawn as a
// one-pixel rectangle with a pen of the sample's width.
struct SizeCell {
    int size;
    Rect cell;
    int sampleWidth;
    int sampleX;
};
constexpr SizeCell kSizeCells[] = {
    {1, {1, 1, 20, 30}, 2, 10},  // the size-1 sample is two pixels wide, to be seen at all
    {5, {20, 1, 45, 30}, 5, 33},
    {10, {52, 1, 75, 30}, 10, 63},
    {15, {80, 1, 110, 30}, 15, 95},
};
constexpr int kSampleY = 15;

bool ShowsSizes(Tool tool) {
    return tool == Tool::Brush || tool == Tool::Line;
}
bool ShowsFillStyles(Tool tool) {
    return tool == Tool::Rectangle || tool == Tool::Ellipse;
}

void PaintSizes(Canvas& canvas, int penSize) {
    for (const SizeCell& c : kSizeCells) {
        if (c.size != penSize) continue;
        canvas.fillRect(c.cell);
        canvas.setBrushColor(kBlack);
    }
    for (const SizeCell& c : kSizeCells) {
        canvas.setPenWidth(c.sampleWidth);
        canvas.rectangle({c.sampleX, kSampleY, c.sampleX + 1, kSampleY + 1});
    }
}

void PaintFillStyles(Canvas& canvas, int shapeFillMode, PackedColor buttonFace) {
    // The highlight runs past the box's right edge and is cut there.
    if (shapeFillMode == 0) canvas.fillRect({1, 1, 115, 40});
    if (shapeFillMode == 1) canvas.fillRect({1, 40, 115, 80});
    canvas.setBrushColor(buttonFace);
    canvas.setPenColor(kBlack);
    canvas.rectangle({5, 5, 110, 35});  // outline only
    canvas.setPenColor(buttonFace);
    canvas.setBrushColor(kFilledSampleColor);
    canvas.rectangle({5, 45, 110, 75});  // filled
}

}  // namespace

void PaintDrawOptions(Canvas& canvas, Tool tool, int penSize, int shapeFillMode,
                      PackedColor buttonFace) {
    canvas.setBrushColor(buttonFace);
    canvas.setPenColor(buttonFace);
    canvas.setPenWidth(1);
    canvas.fillRect({1, 1, kDrawOptionsWidth, kDrawOptionsHeight});
    canvas.setPenWidth(1);
    canvas.setPenColor(kBlack);
    canvas.setBrushColor(kHighlightBlue);
    if (ShowsSizes(tool))
        PaintSizes(canvas, penSize);
    else if (ShowsFillStyles(tool))
        PaintFillStyles(canvas, shapeFillMode, buttonFace);
}

bool PressDrawOptions(Tool tool, int x, int y, int& penSize, int& shapeFillMode) {
    if (ShowsSizes(tool)) {
        if (y > 30) return false;
        if (x <= 20)
            penSize = 1;
        else if (x <= 45)
            penSize = 5;
        else if (x <= 75)
            penSize = 10;
        else if (x <= 110)
            penSize = 15;
        return true;
    }
    if (ShowsFillStyles(tool)) {
        if (y <= 35)
            shapeFillMode = 0;
        else if (y <= 75)
            shapeFillMode = 1;
        return true;
    }
    return false;
}

DrawOptionsBox::DrawOptionsBox(const ImageDocument& doc, const Tool& currentTool, PressFn press,
                               QWidget* parent)
    : QWidget(parent), doc_(doc), currentTool_(currentTool), press_(std::move(press)) {
    setObjectName(QStringLiteral("DrawOptions"));
}

void DrawOptionsBox::paintEvent(QPaintEvent*) {
    Canvas canvas(picture_);
    PaintDrawOptions(canvas, currentTool_, doc_.Tools.PenSize, doc_.Tools.ShapeFillMode,
                     FromQColor(palette().color(QPalette::Button)));
    // The top row and left column stay unpainted, so the lowered bevel beneath shows there.
    QPainter painter(this);
    painter.drawImage(QPoint(1, 1), AsImage(picture_),
                      QRect(1, 1, kDrawOptionsWidth - 1, kDrawOptionsHeight - 1));
}

void DrawOptionsBox::mousePressEvent(QMouseEvent* event) {
    if (press_) press_(event->button(), event->modifiers(), event->position().toPoint());
    event->accept();
}

}  // namespace quarn
