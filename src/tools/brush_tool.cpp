// The brush: disc-shaped dots and strokes PenSize picture pixels wide, confined to the selection
// while one exists.

#include "document/image_document.h"
#include "screen/screen_view.h"
#include "tools/tool_machine.h"

namespace quarn {

bool ToolMachine::ConfineToSelection(int x, int y) {
    const Rect edges = screen_.SelectionViewRect();
    bool inside = true;
    // The anchor is left on the edge the pointer crossed, so a stroke that comes back in goes on
    // from there. Outside on both axes, the anchor keeps the crossed vertical edge's x: the corner.
    int anchorX = x;
    if (x < edges.left) {
        inside = false;
        anchorX = edges.left;
        doc_.Tools.AnchorX = anchorX;
        doc_.Tools.AnchorY = y;
    } else if (x > edges.right) {
        inside = false;
        anchorX = edges.right;
        doc_.Tools.AnchorX = anchorX;
        doc_.Tools.AnchorY = y;
    }
    if (y < edges.top) {
        inside = false;
        doc_.Tools.AnchorX = anchorX;
        doc_.Tools.AnchorY = edges.top;
    } else if (y > edges.bottom) {
        inside = false;
        doc_.Tools.AnchorX = anchorX;
        doc_.Tools.AnchorY = edges.bottom;
    }
    return inside;
}

void ToolMachine::BrushPress(PointerButton button, int x, int y) {
    // A press outside the selection still starts a stroke: it paints once the pointer comes in.
    if (!doc_.Tools.HasSelection || ConfineToSelection(x, y)) {
        doc_.Tools.AnchorX = x;
        doc_.Tools.AnchorY = y;
        const int zoom = screen_.ZoomFactor;
        screen_.ViewCanvas.setPenWidth(doc_.Tools.PenSize * zoom);
        screen_.ViewCanvas.rectangle({x, y, x + 1, y + 1});
        const int px = screen_.ViewToPictureX(x);
        const int py = screen_.ViewToPictureY(y);
        doc_.WorkCanvas.setPenWidth(doc_.Tools.PenSize);
        doc_.WorkCanvas.rectangle({px, py, px + 1, py + 1});
        Touch(px, py, px, py, doc_.WorkCanvas.pen().width);
    }
    doc_.Tools.PressedButton = static_cast<int>(button) + 1;
}

void ToolMachine::BrushMove(int x, int y) {
    if (doc_.Tools.HasSelection && !ConfineToSelection(x, y)) return;
    Canvas& view = screen_.ViewCanvas;
    view.setBrushIndex(doc_.Tools.CurrentColorIndex);
    view.setPenIndex(doc_.Tools.CurrentColorIndex);
    view.setPenWidth(doc_.Tools.PenSize * screen_.ZoomFactor);
    view.moveTo(doc_.Tools.AnchorX, doc_.Tools.AnchorY);
    view.lineTo(x, y);

    Canvas& work = doc_.WorkCanvas;
    work.setPenWidth(doc_.Tools.PenSize);
    const int fromX = screen_.ViewToPictureX(doc_.Tools.AnchorX);
    const int fromY = screen_.ViewToPictureY(doc_.Tools.AnchorY);
    const int toX = screen_.ViewToPictureX(x);
    const int toY = screen_.ViewToPictureY(y);
    work.moveTo(fromX, fromY);
    work.lineTo(toX, toY);
    Touch(fromX, fromY, toX, toY, work.pen().width);
    doc_.Tools.AnchorX = x;
    doc_.Tools.AnchorY = y;
}

}  // namespace quarn
