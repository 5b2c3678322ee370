// The view and its zoom: zoom buttons, scroll bars, the wheel, the zoom keys and the pixel grid.

#include "ui/view_commands.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>

#include "document/image_document.h"
#include "ui/command_action.h"
#include "ui/image_view.h"
#include "ui/pixel_grid.h"
#include "ui/zoom_factors.h"
#include "widgets/command.h"

namespace quarn {

namespace {

// The zoom buttons in the order of kZoomFactors: each button's factor is the one at its row. The
// factors past the last button have none.
struct ZoomButtonRow {
    const char* name;
    QRect place;
};

const ZoomButtonRow kZoomButtons[] = {
    {"ZoomButtonx1", {9, 272, 24, 25}},  {"SpeedButton1ZoomButtonx2", {40, 272, 27, 25}},
    {"ZoomButtonx4", {72, 272, 27, 25}}, {"ZoomButtonx6", {8, 304, 27, 25}},
    {"ZoomButtonx8", {40, 304, 27, 25}}, {"ZoomButtonx10", {72, 304, 27, 25}},
};
static_assert(std::size(kZoomButtons) == kZoomButtonCount, "one zoom button per small factor");

// One wheel notch (120 eighths of a degree) scrolls 3 x 16 view pixels.
constexpr int kWheelNotch = 120;
constexpr int kWheelStepPixels = 48;

// The small magnifier beside the zoom buttons.
QPixmap MagnifierPicture() {
    QPixmap picture(26, 25);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QRectF(4, 3, 12, 12));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QPointF(15, 14), QPointF(22, 21));
    return picture;
}

// Moves a bar by a wheel turn: turning away from the user (a positive delta) scrolls toward the
// top or the left. The bar's own change handler stores the offset and redraws.
void ScrollByWheel(QScrollBar* bar, int delta) {
    if (delta == 0) return;
    int step = delta * kWheelStepPixels / kWheelNotch;
    if (step == 0) step = delta > 0 ? 1 : -1;  // fine-grained wheels still move
    bar->setValue(bar->value() - step);
}

}  // namespace

ViewCommands::ViewCommands(ImageDocument& doc, CommandRunner& runner, ImageView* view,
                           QWidget* panel)
    : doc_(doc), runner_(runner), window_(runner.parent()), view_(view) {
    // Scrolling and zooming read and write nothing of the picture: a floating region stays afloat.
    const auto run = [this](const std::function<void()>& handler) {
        runner_.Run(handler, RunKind::Aside);
    };
    QObject::connect(view_->horizontalBar(), &QScrollBar::valueChanged, window_,
                     [this, run] { run([this] { HorzScrollBarChange(); }); });
    QObject::connect(view_->verticalBar(), &QScrollBar::valueChanged, window_,
                     [this, run] { run([this] { VertScrollBarChange(); }); });

    zoomGroup_ = new QButtonGroup(window_);
    zoomGroup_->setExclusive(true);
    for (std::size_t i = 0; i < kZoomButtonCount; ++i) {
        const ZoomButtonRow& row = kZoomButtons[i];
        const int factor = kZoomFactors[i];
        auto* button = new QToolButton(panel);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setText(QStringLiteral("%1X").arg(factor));
        button->setToolTip(QStringLiteral("Zoom X%1").arg(factor));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setGeometry(row.place);
        zoomGroup_->addButton(button, factor);
        QObject::connect(button, &QToolButton::clicked, window_,
                         [this, run, factor] { run([this, factor] { ZoomButtonClick(factor); }); });
    }
    zoomGroup_->button(kZoomFactors.front())->setChecked(true);  // 1X is down from the start

    magnifier_ = new QLabel(panel);
    magnifier_->setObjectName(QStringLiteral("Image2"));
    magnifier_->setToolTip(QStringLiteral("Zoom"));
    magnifier_->setPixmap(MagnifierPicture());
    magnifier_->setGeometry(103, 288, 26, 25);

    QObject::connect(view_, &ImageView::wheelTurned, window_,
                     [this](QPoint delta, Qt::KeyboardModifiers modifiers, QPoint at) {
                         runner_.Run([&] { Image1Wheel(delta, modifiers, at); }, RunKind::Aside);
                     });
    // The zoom and grid keys, wherever the keyboard is in the window: "+" (typed with or without
    // Shift) and "=" zoom in, "-" out (about the pointer, as Ctrl + wheel), G turns the grid on and
    // off.
    const auto key = [this](const char* name, const QList<QKeySequence>& keys, int asKey) {
        AddWindowKey(
            window_, name, keys, runner_, [this, asKey] { ZoomKeyDown(asKey); }, RunKind::Aside);
    };
    key("ZoomInKey",
        {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::SHIFT | Qt::Key_Plus),
         QKeySequence(Qt::Key_Equal)},
        Qt::Key_Plus);
    key("ZoomOutKey", {QKeySequence(Qt::Key_Minus)}, Qt::Key_Minus);
    // G alone: Shift+G is the tile grid's.
    key("PixelGridKey", {QKeySequence(Qt::Key_G)}, Qt::Key_G);

    view_->setGridSource([this]() -> std::optional<PixelGrid> {
        if (!pixelGridOn_ || view_->screen().ZoomFactor < kPixelGridMinZoom ||
            doc_.WorkBitmap().isEmpty())
            return std::nullopt;
        const ScreenView& screen = view_->screen();
        const Bitmap& picture = doc_.WorkBitmap();
        PixelGrid grid{screen.ZoomFactor, screen.ViewOffsetX, screen.ViewOffsetY, picture.width(),
                       picture.height()};
        grid.lineColor = GridLineColour();
        return grid;
    });
}

ViewCommands::~ViewCommands() = default;

std::uint32_t ViewCommands::GridLineColour() {
    // One colour for the whole paint, chosen from the pixels in sight: a grid of one colour reads
    // as lines between pixels, where lines that change with every pixel under them read as part
    // of the picture.
    const ScreenView& screen = view_->screen();
    const int z = screen.ZoomFactor;
    const std::array<int, 4> inSight{
        screen.ViewOffsetX / z, screen.ViewOffsetY / z,
        static_cast<int>((std::int64_t{screen.ViewOffsetX} + view_->width() + z - 1) / z),
        static_cast<int>((std::int64_t{screen.ViewOffsetY} + view_->height() + z - 1) / z)};
    if (!gridColour_ || gridColour_->generation != doc_.EditGeneration() ||
        gridColour_->inSight != inSight)
        gridColour_ = GridColourSample{
            doc_.EditGeneration(), inSight,
            PixelGridLineColor(doc_.WorkBitmap(), inSight[0], inSight[1], inSight[2], inSight[3])};
    return gridColour_->colour;
}

void ViewCommands::ZoomButtonClick(int factor) {
    // Each bar's change handler runs as the bar moves, as it does for a user's scroll.
    view_->verticalBar()->setValue(0);
    view_->horizontalBar()->setValue(0);
    view_->screen().ViewOffsetX = 0;
    view_->screen().ViewOffsetY = 0;
    view_->screen().ZoomFactor = factor;
    view_->screen().RedrawView(factor);
}

void ViewCommands::HorzScrollBarChange() {
    view_->screen().ViewOffsetX = view_->horizontalBar()->value();
    view_->screen().RedrawView(view_->screen().ZoomFactor);
}

void ViewCommands::VertScrollBarChange() {
    view_->screen().ViewOffsetY = view_->verticalBar()->value();
    view_->screen().RedrawView(view_->screen().ZoomFactor);
}

void ViewCommands::Image1Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPoint at) {
    if (modifiers & Qt::ControlModifier) {
        wheelZoomTurn_ += angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
        while (std::abs(wheelZoomTurn_) >= kWheelNotch) {
            const int direction = wheelZoomTurn_ > 0 ? 1 : -1;
            wheelZoomTurn_ -= direction * kWheelNotch;
            ZoomAbout(direction, at);
        }
        return;
    }
    wheelZoomTurn_ = 0;
    int horizontal = angleDelta.x();
    int vertical = angleDelta.y();
    // Shift turns the ordinary wheel sideways.
    if ((modifiers & Qt::ShiftModifier) && horizontal == 0) std::swap(horizontal, vertical);
    ScrollByWheel(view_->horizontalBar(), horizontal);
    ScrollByWheel(view_->verticalBar(), vertical);
}

void ViewCommands::ZoomAbout(int direction, QPoint at) {
    const int old = view_->screen().ZoomFactor;
    const int factor = NeighbourZoomFactor(old, direction);
    if (factor == 0) return;
    // The pointer's place within the magnified picture, scaled to the new factor: the same
    // picture pixel (and the same part of it) comes to lie under the pointer.
    const auto offsetFor = [&](int viewCoordinate, int offset) {
        const std::int64_t shifted = std::int64_t{viewCoordinate} + offset;
        const std::int64_t wanted = shifted * factor / old - viewCoordinate;
        return static_cast<int>(std::clamp<std::int64_t>(wanted, 0, 2147483647));
    };
    const int wantedX = offsetFor(at.x(), view_->screen().ViewOffsetX);
    const int wantedY = offsetFor(at.y(), view_->screen().ViewOffsetY);

    view_->screen().ZoomFactor = factor;
    ShowZoomButtonDown(factor);
    // The redraw sets the bars' ranges for the new factor; moving the bars then runs their change
    // handlers, which store the offsets (clamped to the range) and redraw.
    view_->screen().RedrawView(factor);
    view_->horizontalBar()->setValue(wantedX);
    view_->verticalBar()->setValue(wantedY);
}

void ViewCommands::ShowZoomButtonDown(int factor) {
    if (QAbstractButton* button = zoomGroup_->button(factor)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button down: it lets go of the last one only while it is not
    // exclusive.
    zoomGroup_->setExclusive(false);
    if (QAbstractButton* down = zoomGroup_->checkedButton()) down->setChecked(false);
    zoomGroup_->setExclusive(true);
}

bool ViewCommands::ZoomKeyDown(int key) {
    switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Minus: {
            // As a notch of Ctrl + wheel at the pointer; with the pointer elsewhere the middle of
            // the view stays where it is.
            const QPoint at =
                view_->pointerPosition().value_or(QPoint(view_->width() / 2, view_->height() / 2));
            ZoomAbout(key == Qt::Key_Minus ? -1 : 1, at);
            return true;
        }
        case Qt::Key_G:
            if (view_->screen().ZoomFactor < kPixelGridMinZoom) return false;
            pixelGridOn_ = !pixelGridOn_;
            // The screen's picture is rendered again with or without the grid; the document's
            // pictures are not touched.
            view_->viewChanged();
            return true;
        default:
            return false;
    }
}

}  // namespace quarn
