#include "ui/image_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "document/image_document.h"

namespace quarn {

namespace {

QScrollBar* MakeBar(Qt::Orientation orientation, const char* name, QWidget* parent) {
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 0);
    bar->setPageStep(0);
    bar->hide();
    return bar;
}

// The view pixel under the pointer; positions left of or above the view are negative.
QPoint PixelOf(QPointF p) {
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}
QPoint PixelOf(const QMouseEvent* event) {
    return PixelOf(event->position());
}

// The tile grid's lines: a saturated cyan. The pixel grid contrasts with the pixels under it and
// the outlines are black and white, so a pure hue keeps the cells apart from both; magenta would be
// the other such hue, but sprite sheets often key their transparent background in it.
constexpr std::uint32_t kTileGridColour = 0xFF00FFFFu;

}  // namespace

ImageView::ImageView(ImageDocument& doc, QWidget* barsParent)
    : QWidget(barsParent),
      screen_(doc),
      horizontal_(MakeBar(Qt::Horizontal, "HorzScrollBar", barsParent)),
      vertical_(MakeBar(Qt::Vertical, "VertScrollBar", barsParent)) {
    setObjectName(QStringLiteral("Image1"));
    screen_.Port = this;
    setMouseTracking(true);
    // The view picture covers what it covers; the rest shows the window's background.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

ImageView::~ImageView() {
    // The screen outlives this part of the view by a moment: it must not reach it any more.
    screen_.Port = nullptr;
}

void ImageView::setBarVisible(Bar which, bool visible) {
    bar(which)->setVisible(visible);
}

void ImageView::setBarMaximum(Bar which, int maximum) {
    // Pulls the position down (emitting valueChanged) when the new maximum is below it.
    bar(which)->setMaximum(std::max(0, maximum));
}

void ImageView::setBarPageStep(Bar which, int pageStep) {
    bar(which)->setPageStep(std::max(0, pageStep));
}

int ImageView::barPosition(Bar which) const {
    return bar(which)->value();
}

void ImageView::viewChanged() {
    update();
    emit viewRedrawn();
}

void ImageView::setGridSource(std::function<std::optional<PixelGrid>()> source) {
    gridSource_ = std::move(source);
    viewChanged();
}

void ImageView::setTileGridSource(std::function<std::optional<TileGrid>()> source) {
    tileGridSource_ = std::move(source);
    viewChanged();
}

void ImageView::paintArea(QPainter& painter, const QRect& area) {
    const QRect picture = area.intersected(QRect(0, 0, shown_.width(), shown_.height()));
    if (picture.isEmpty()) return;
    const std::optional<PixelGrid> grid = gridSource_ ? gridSource_() : std::nullopt;
    const std::optional<TileGrid> tiles = tileGridSource_ ? tileGridSource_() : std::nullopt;
    const TileGridOnView tilesOnView{tiles.value_or(TileGrid{}),
                                     screen_.ZoomFactor,
                                     screen_.ViewOffsetX,
                                     screen_.ViewOffsetY,
                                     screen_.document().WorkBitmap().width(),
                                     screen_.document().WorkBitmap().height()};
    const OutlineFrames outlines = tiles ? OutlinesOn(screen_) : OutlineFrames{};
    for (int top = picture.top(); top <= picture.bottom(); top += ViewStrips::kRows) {
        const int rows = std::min(ViewStrips::kRows, picture.bottom() + 1 - top);
        // The strip's words are Format_RGB32 pixels: wrapped, not copied.
        std::uint32_t* const words = strips_.render(shown_, top, rows);
        QImage strip(reinterpret_cast<uchar*>(words), shown_.width(), ViewStrips::kRows,
                     shown_.width() * 4, QImage::Format_RGB32);
        if (grid) {
            // The strip's first row is view row `top`.
            PixelGrid shifted = *grid;
            shifted.offsetY += top;
            DrawPixelGrid(strip, shifted, &shown_, top);
        }
        if (tiles)
            DrawTileGridLines(words, shown_.width(), top, rows, picture.left(), picture.right() + 1,
                              tilesOnView, outlines, kTileGridColour);
        painter.drawImage(QPoint(picture.left(), top), strip,
                          QRect(picture.left(), 0, picture.width(), rows));
    }
}

QImage ImageView::shownImage() {
    if (shown_.isEmpty()) return {};
    QImage image(shown_.width(), shown_.height(), QImage::Format_RGB32);
    QPainter painter(&image);
    paintArea(painter, image.rect());
    return image;
}

void ImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintArea(painter, event->rect());
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->button(), event->modifiers(), PixelOf(event));
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    // While a button is held Qt keeps sending moves from outside the view too.
    const QPoint at = PixelOf(event);
    if (rect().contains(at))
        pointer_ = at;
    else
        pointer_.reset();
    emit mouseMoved(event->buttons(), event->modifiers(), PixelOf(event));
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->button(), event->modifiers(), PixelOf(event));
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    emit mouseDoubleClicked(event->button(), event->modifiers(), PixelOf(event));
}

void ImageView::wheelEvent(QWheelEvent* event) {
    const QPoint at = PixelOf(event->position());
    if (rect().contains(at)) pointer_ = at;
    emit wheelTurned(event->angleDelta(), event->modifiers(), at);
    event->accept();
}

void ImageView::leaveEvent(QEvent* event) {
    pointer_.reset();
    QWidget::leaveEvent(event);
    emit pointerLeft();
}

}  // namespace quarn
