// The press, move and release machine shared by every tool: the press guard and prologue, the move
// that presents the picture before the tool's step, and the release tail that hands the edit to
// the undo history.

#include "tools/tool_machine.h"

#include "document/current_color.h"
#include "document/image_document.h"
#include "document/undo_history.h"

namespace quarn {

ToolMachine::ToolMachine(ImageDocument& doc) : doc_(doc) {}

void ToolMachine::Image1MouseDown(PointerButton button, int x, int y) {
    // Only a press on the picture as shown starts anything.
    if (x < 0 || y < 0 || x >= doc_.Screen.ViewBitmap.width() ||
        y >= doc_.Screen.ViewBitmap.height())
        return;
    if (doc_.Tools.PressedButton != 0) FinishInterruptedStroke();
    if (doc_.UndoTop == 0) TakeBaseSnapshot(doc_);
    ApplyCurrentColor(doc_);
    stroke_ = CurrentTool;
    switch (stroke_) {
        case Tool::Brush:
            BrushPress(button, x, y);
            break;
        case Tool::Line:
        case Tool::Rectangle:
        case Tool::Ellipse:
            ShapePress(button, x, y);
            break;
        case Tool::Fill:
            FillPress(button, x, y);
            break;
        case Tool::PickColor:
            PickColorPress(x, y);
            break;
        case Tool::Select:
            SelectPress(button, x, y);
            break;
        case Tool::None:
            break;
    }
}

void ToolMachine::FinishInterruptedStroke() {
    doc_.Tools.PressedButton = 0;
    // Line, Rectangle, Ellipse and Select draw on the picture only at their release: nothing of
    // theirs is there yet, and drawing them now could put a figure on a picture loaded meanwhile.
    if (stroke_ != Tool::Brush && stroke_ != Tool::Fill) return;
    ShiftFullHistory(doc_);
    doc_.Tools.AnchorX = 0;
    doc_.Tools.AnchorY = 0;
    PushSnapshot(doc_);
    if (hooks.SnapshotPushed) hooks.SnapshotPushed();
}

void ToolMachine::Image1MouseMove(int x, int y) {
    // Presenting the picture afresh is what erases the last rubber band.
    doc_.PresentImage();
    if (doc_.Tools.PressedButton == 0) return;
    switch (stroke_) {
        case Tool::Brush:
            BrushMove(x, y);
            break;
        case Tool::Line:
            LineMove(x, y);
            break;
        case Tool::Rectangle:
            RectangleMove(x, y);
            break;
        case Tool::Ellipse:
            EllipseMove(x, y);
            break;
        case Tool::Select:
            SelectMove(x, y);
            break;
        case Tool::Fill:
        case Tool::PickColor:
        case Tool::None:
            break;
    }
}

void ToolMachine::Image1MouseUp(PointerButton, int x, int y) {
    if (doc_.Tools.PressedButton == 0) return;
    if (stroke_ == Tool::None || stroke_ == Tool::PickColor) return;
    if (stroke_ == Tool::Line || stroke_ == Tool::Rectangle || stroke_ == Tool::Ellipse)
        ShapeRelease(x, y);
    doc_.Tools.PressedButton = 0;
    ShiftFullHistory(doc_);
    if (stroke_ == Tool::Select) {
        SelectRelease(x, y);
        return;
    }
    doc_.Tools.AnchorX = 0;
    doc_.Tools.AnchorY = 0;
    PushSnapshot(doc_);
    if (hooks.SnapshotPushed) hooks.SnapshotPushed();
}

}  // namespace quarn
