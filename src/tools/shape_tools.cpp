// Line, Rectangle and Ellipse: a rubber band on the view while the button is held, the figure on
// WorkBitmap at the release.
//
// Rectangle and Ellipse never set the working pen's width: their outlines take the width the pen
// last had (1 until Brush or Line is first used, then the PenSize of the last dab, segment or
// line).

#include "document/image_document.h"
#include "screen/screen_view.h"
#include "tools/tool_machine.h"

namespace quarn {

void ToolMachine::ShapePress(PointerButton button, int x, int y) {
    doc_.Tools.AnchorX = x;
    doc_.Tools.AnchorY = y;
    doc_.Tools.PressedButton = static_cast<int>(button) + 1;
}

void ToolMachine::LineMove(int x, int y) {
    Canvas& view = screen_.ViewCanvas;
    view.setPenIndex(doc_.Tools.CurrentColorIndex);
    view.setPenWidth(doc_.Tools.PenSize * screen_.ZoomFactor);
    view.moveTo(doc_.Tools.AnchorX, doc_.Tools.AnchorY);
    view.lineTo(x, y);
}

void ToolMachine::RectangleMove(int x, int y) {
    // The view canvas is fresh after presenting: the band is framed one pixel wide and hatched in
    // the new brush's white.
    Canvas& view = screen_.ViewCanvas;
    view.setPenIndex(doc_.Tools.CurrentColorIndex);
    view.setBrushStyle(BrushStyle::DiagCross);
    view.setPenStyle(PenStyle::Solid);
    view.rectangle({doc_.Tools.AnchorX, doc_.Tools.AnchorY, x, y});
}

void ToolMachine::EllipseMove(int x, int y) {
    Canvas& view = screen_.ViewCanvas;
    view.setPenIndex(doc_.Tools.CurrentColorIndex);
    view.setBrushStyle(BrushStyle::DiagCross);
    view.ellipse({doc_.Tools.AnchorX, doc_.Tools.AnchorY, x, y});
}

void ToolMachine::ShapeRelease(int x, int y) {
    const int x1 = screen_.ViewToPictureX(doc_.Tools.AnchorX);
    const int y1 = screen_.ViewToPictureY(doc_.Tools.AnchorY);
    const int x2 = screen_.ViewToPictureX(x);
    const int y2 = screen_.ViewToPictureY(y);
    Canvas& work = doc_.WorkCanvas;
    const bool filled = doc_.Tools.ShapeFillMode == 1;
    switch (stroke_) {
        case Tool::Rectangle:
            work.setBrushStyle(filled ? BrushStyle::Solid : BrushStyle::Clear);
            work.rectangle({x1, y1, x2, y2});
            break;
        case Tool::Ellipse:
            // The press made the working brush solid in the current entry.
            if (filled)
                work.ellipse({x1, y1, x2, y2});
            else
                work.arc({x1, y1, x2, y2}, x1, y1, x1, y1);
            break;
        case Tool::Line:
            work.setPenWidth(doc_.Tools.PenSize);
            work.moveTo(x1, y1);
            work.lineTo(x2, y2);
            break;
        default:
            break;
    }
    Touch(x1, y1, x2, y2, work.pen().width);
}

}  // namespace quarn
