#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/bitmap.h"
#include "screen/screen_view.h"
#include "screen/view_port.h"
#include "screen/view_strips.h"
#include "ui/pixel_grid.h"
#include "ui/tile_grid_lines.h"

class QPainter;
class QScrollBar;

namespace quarn {

// The main window's view control (Image1): owns what the screen shows of the document (its
// ScreenView: the screen picture, the zoom and the scroll offsets, following the document's
// changes), shows the screen picture unscaled at its top-left corner and owns the two scroll bars
// that the screen's redraw sets. Coordinates are view pixels, the pointer's own coordinates; the
// ScreenView converts them to picture pixels.
//
// The bars are siblings of the view, not children: they keep their own visibility when the view
// is hidden. Both have minimum 0, and a maximum is never set below 0 (Qt would lower the minimum
// with it); the page step, the visible extent, sizes the handle. Setting a maximum below a bar's
// position moves the position and emits valueChanged at once, so a handler connected to it runs
// inside the caller's redraw.
//
// Pointer events are forwarded as signals, moves without a button held included (mouse
// tracking is on), for the drawing tools to connect to; so are the wheel and the pointer's
// leaving. The view remembers where the pointer last was over it, for the pointer read-out.
//
// A pixel grid can be laid over the screen's picture (never over the view picture itself, which
// the tools read): the grid source, asked at every rendering, says where the picture lies.
class ImageView : public QWidget, public ViewPort {
    Q_OBJECT

public:
    // Shows doc, which must outlive the view. The bars are created hidden as children of
    // barsParent.
    ImageView(ImageDocument& doc, QWidget* barsParent);
    ~ImageView() override;

    // What the screen shows of the document: the screen picture, the zoom and the offsets.
    ScreenView& screen() { return screen_; }
    const ScreenView& screen() const { return screen_; }

    QScrollBar* horizontalBar() const { return horizontal_; }
    QScrollBar* verticalBar() const { return vertical_; }

    // ViewPort
    int viewWidth() const override { return width(); }
    int viewHeight() const override { return height(); }
    void setBarVisible(Bar bar, bool visible) override;
    void setBarMaximum(Bar bar, int maximum) override;
    void setBarPageStep(Bar bar, int pageStep) override;
    int barPosition(Bar bar) const override;
    // Asks for a paint; several changes before it are painted once.
    void viewChanged() override;

    // What a paint of the whole view draws now: the view picture in 32 bits, with the pixel grid
    // when the grid source gives one (made by the very code the paint runs, for checking it).
    QImage shownImage();

    // Asked at every paint; no grid while it gives nothing. Call viewChanged() when what it gives
    // changes without a redraw.
    void setGridSource(std::function<std::optional<PixelGrid>()> source);
    // The tile grid the same way: asked at every paint, drawn over the pixel grid and under the
    // selection's and the floating region's outlines. Call viewChanged() when it changes.
    void setTileGridSource(std::function<std::optional<TileGrid>()> source);

    // The view pixel the pointer was last seen over; nothing once it has left the view.
    std::optional<QPoint> pointerPosition() const { return pointer_; }

signals:
    void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    // buttons holds the buttons down during the move (none while merely hovering).
    void mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint position);
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    // The second press of a double-click, in place of its mousePressed; its release follows.
    void mouseDoubleClicked(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                            QPoint position);
    // A wheel turn over the view: angleDelta in eighths of a degree (120 a notch), as Qt gives it.
    void wheelTurned(QPoint angleDelta, Qt::KeyboardModifiers modifiers, QPoint position);
    void pointerLeft();
    // The view picture changed (the document redrew it); emitted once per redraw.
    void viewRedrawn();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QScrollBar* bar(Bar which) const { return which == Bar::Horizontal ? horizontal_ : vertical_; }
    // Draws the view picture's part within area (view coordinates) strip by strip.
    void paintArea(QPainter& painter, const QRect& area);

    ScreenView screen_;
    const Bitmap& shown_ = screen_.ViewBitmap;
    ViewStrips strips_;
    std::function<std::optional<PixelGrid>()> gridSource_;
    std::function<std::optional<TileGrid>()> tileGridSource_;
    std::optional<QPoint> pointer_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
};

}  // namespace quarn
