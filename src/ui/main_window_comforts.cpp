// Comforts for the people who mod the games: the pointer read-out, the wheel over the view, the
// one-letter keys and the pixel grid. None of them changes a control, a menu or a stored setting.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "document/image_document.h"
#include "tools/tool_state.h"
#include "ui/draw_options.h"
#include "ui/image_view.h"
#include "ui/main_window.h"
#include "ui/pixel_grid.h"
#include "ui/pointer_readout.h"
#include "ui/zoom_factors.h"
#include "widgets/command.h"

namespace quarn {

namespace {

// The free strip of Panel1 begins under the options box (8, 488, 113 x 145); the read-out's
// lines sit at the panel's bottom, the second one lowest, so that at the window's least height,
// where the strip is 20 pixels high, the second line still shows.
constexpr int kStripTop = 488 + kDrawOptionsHeight;
constexpr int kReadoutLeft = 8;
constexpr int kReadoutWidth = 115;
constexpr int kReadoutLineHeight = 16;
constexpr int kReadoutBottomMargin = 2;

// One wheel notch (120 eighths of a degree) scrolls 3 x 16 view pixels.
constexpr int kWheelNotch = 120;
constexpr int kWheelStepPixels = 48;

// Moves a bar by a wheel turn: turning away from the user (a positive delta) scrolls toward the
// top or the left. The bar's own change handler stores the offset and redraws.
void ScrollByWheel(QScrollBar* bar, int delta) {
    if (delta == 0) return;
    int step = delta * kWheelStepPixels / kWheelNotch;
    if (step == 0) step = delta > 0 ? 1 : -1;  // fine-grained wheels still move
    bar->setValue(bar->value() - step);
}

// A control that types text takes letters itself; a key that reached the window while one of
// them has the focus is not a command either.
bool IsTextEntry(const QWidget* widget) {
    if (!widget) return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

Tool ToolOfKey(int key) {
    switch (key) {
        case Qt::Key_B:
            return Tool::Brush;
        case Qt::Key_F:
            return Tool::Fill;
        case Qt::Key_R:
            return Tool::Rectangle;
        case Qt::Key_I:
            return Tool::PickColor;
        case Qt::Key_S:
            return Tool::Select;
        case Qt::Key_E:
            return Tool::Ellipse;
        case Qt::Key_L:
            return Tool::Line;
        default:
            return Tool::None;
    }
}

}  // namespace

void Tfrm_Main::CreateComfortControls() {
    const auto makeLine = [this](const char* name) {
        auto* line = new QLabel(Panel1);
        line->setObjectName(QString::fromLatin1(name));
        line->setTextFormat(Qt::PlainText);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        return line;
    };
    PointerPlace = makeLine("PointerPlace");
    PointerPixel = makeLine("PointerPixel");

    connect(Image1, &ImageView::mouseMoved, this, [this] { UpdateReadout(); });
    connect(Image1, &ImageView::pointerLeft, this, [this] { UpdateReadout(); });
    // A redraw (scroll, zoom, palette, a new picture) changes what lies under the pointer.
    connect(Image1, &ImageView::viewRedrawn, this, [this] { UpdateReadout(); });
    connect(Image1, &ImageView::wheelTurned, this,
            [this](QPoint delta, Qt::KeyboardModifiers modifiers, QPoint at) {
                RunCommand(prompts, this, [&] { Image1Wheel(delta, modifiers, at); });
            });

    Image1->setGridSource([this]() -> std::optional<PixelGrid> {
        if (!PixelGridOn || doc.ZoomFactor < kPixelGridMinZoom || doc.WorkBitmap().isEmpty())
            return std::nullopt;
        return PixelGrid{doc.ZoomFactor, doc.ViewOffsetX, doc.ViewOffsetY, doc.WorkBitmap().width(),
                         doc.WorkBitmap().height()};
    });
}

void Tfrm_Main::PlaceReadout() {
    const int pixelTop = Panel1->height() - kReadoutBottomMargin - kReadoutLineHeight;
    const int placeTop = pixelTop - kReadoutLineHeight;
    PointerPixel->setGeometry(kReadoutLeft, pixelTop, kReadoutWidth, kReadoutLineHeight);
    PointerPlace->setGeometry(kReadoutLeft, placeTop, kReadoutWidth, kReadoutLineHeight);
    // A line that would reach into the options box is left out.
    PointerPixel->setVisible(pixelTop >= kStripTop);
    PointerPlace->setVisible(placeTop >= kStripTop);
}

void Tfrm_Main::UpdateReadout() {
    const PointerReadout readout = ReadPointer(doc, Image1->pointerPosition());
    // Only a changed text repaints its label.
    if (PointerPlace->text() != readout.place) PointerPlace->setText(readout.place);
    if (PointerPixel->text() != readout.pixel) PointerPixel->setText(readout.pixel);
}

void Tfrm_Main::Image1Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPoint at) {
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
    ScrollByWheel(Image1->horizontalBar(), horizontal);
    ScrollByWheel(Image1->verticalBar(), vertical);
}

void Tfrm_Main::ZoomAbout(int direction, QPoint at) {
    const int old = doc.ZoomFactor;
    const int factor = NeighbourZoomFactor(old, direction);
    if (factor == 0) return;
    // The pointer's place within the magnified picture, scaled to the new factor: the same
    // picture pixel (and the same part of it) comes to lie under the pointer.
    const auto offsetFor = [&](int viewCoordinate, int offset) {
        const std::int64_t shifted = std::int64_t{viewCoordinate} + offset;
        const std::int64_t wanted = shifted * factor / old - viewCoordinate;
        return static_cast<int>(std::clamp<std::int64_t>(wanted, 0, 2147483647));
    };
    const int wantedX = offsetFor(at.x(), doc.ViewOffsetX);
    const int wantedY = offsetFor(at.y(), doc.ViewOffsetY);

    doc.ZoomFactor = factor;
    ZoomGroup->button(factor)->setChecked(true);
    // The redraw sets the bars' ranges for the new factor; moving the bars then runs their change
    // handlers, which store the offsets (clamped to the range) and redraw.
    doc.RedrawView(factor);
    Image1->horizontalBar()->setValue(wantedX);
    Image1->verticalBar()->setValue(wantedY);
}

bool Tfrm_Main::ComfortKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (QApplication::activeModalWidget() || IsTextEntry(QApplication::focusWidget())) return false;

    if (const Tool tool = ToolOfKey(key); tool != Tool::None) {
        // As a click on its button: the button goes down and its action runs.
        ToolGroup->button(static_cast<int>(tool))->click();
        return true;
    }
    switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
        case Qt::Key_Minus: {
            // As a click on the zoom button of the next factor: back to the corner.
            const int factor =
                NeighbourZoomFactor(ZoomGroup->checkedId(), key == Qt::Key_Minus ? -1 : 1);
            if (factor != 0) ZoomGroup->button(factor)->click();
            return true;
        }
        case Qt::Key_G:
            if (doc.ZoomFactor < kPixelGridMinZoom) return false;
            PixelGridOn = !PixelGridOn;
            // The screen's picture is rendered again with or without the grid; the document's
            // pictures are not touched.
            Image1->viewChanged();
            return true;
        default:
            return false;
    }
}

}  // namespace quarn
