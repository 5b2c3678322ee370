#pragma once

#include <QWidget>
#include <functional>

#include "core/bitmap.h"
#include "core/color.h"
#include "tools/tool_state.h"

namespace quarn {

class Canvas;
class ImageDocument;

// The options box under the tool buttons (DrawOptions): the pen sizes for Brush and Line, outline
// or filled for Rectangle and Ellipse, nothing for the other tools. Box pixels, 113 x 145.
inline constexpr int kDrawOptionsWidth = 113;
inline constexpr int kDrawOptionsHeight = 145;
// The sample fill of the filled-shape cell: red 207, green 163, blue 127.
inline constexpr PackedColor kFilledSampleColor = 8365007;
inline constexpr PackedColor kHighlightBlue = 16711680;

// Paints the box for the tool that is down on a canvas of at least the box's size (clipped to its
// bitmap). Its top row and left column are left as they were: the bevel shows there.
void PaintDrawOptions(Canvas& canvas, Tool tool, int penSize, int shapeFillMode,
                      PackedColor buttonFace);

// A press at box pixel (x, y), any mouse button: the band it falls in chooses a pen size (Brush,
// Line) or a fill style (Rectangle, Ellipse). The bands are wider than the painted cells. Returns
// true when the box must be painted again.
bool PressDrawOptions(Tool tool, int x, int y, int& penSize, int& shapeFillMode);

// The paint box itself. Each paint shows the state of that moment (the tool, the document's
// PenSize and ShapeFillMode) and never asks for another paint; whoever changes that state calls
// update(). Presses go to the owner's handler.
class DrawOptionsBox : public QWidget {
public:
    using PressFn = std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPoint)>;
    // doc and currentTool are read at every paint and must outlive the box.
    DrawOptionsBox(const ImageDocument& doc, const Tool& currentTool, PressFn press,
                   QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const ImageDocument& doc_;
    const Tool& currentTool_;
    PressFn press_;
    Bitmap picture_{kDrawOptionsWidth, kDrawOptionsHeight, PixelFormat::TrueColor};
};

}  // namespace quarn
