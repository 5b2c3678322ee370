// The press, move and release machine shared by every tool: the press guard and prologue, the move
// that presents the picture before the tool's step, and the release tail that hands the edit to
// the undo history.

#include "tools/tool_machine.h"

#include <algorithm>

#include "document/current_color.h"
#include "document/image_document.h"
#include "document/selection_area.h"
#include "document/undo_history.h"
#include "screen/screen_view.h"
#include "tools/region_edits.h"

namespace quarn {

ToolMachine::ToolMachine(ImageDocument& doc, ScreenView& screen) : doc_(doc), screen_(screen) {}

namespace {

bool Contains(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

void ToolMachine::Press(PointerButton button, int x, int y, bool copy) {
    // Only a press on the picture as shown starts anything.
    if (x < 0 || y < 0 || x >= screen_.ViewBitmap.width() || y >= screen_.ViewBitmap.height())
        return;
    if (doc_.Tools.PressedButton != 0) FinishInterruptedStroke();
    const int px = screen_.ViewToPictureX(x);
    const int py = screen_.ViewToPictureY(y);
    regionDrag_ = RegionDrag::None;
    if (doc_.Floating()) {
        // Select takes hold of the region under the pointer; any other press places it first.
        if (CurrentTool == Tool::Select && Contains(doc_.Floating()->Area(), px, py)) {
            regionDrag_ = RegionDrag::Moving;
        } else if (PlaceFloatingRegion(doc_) && hooks.SnapshotPushed) {
            hooks.SnapshotPushed();
        }
    } else if (CurrentTool == Tool::Select && Contains(SelectedArea(doc_), px, py)) {
        regionDrag_ = RegionDrag::Pending;
        dragCopies_ = copy;
    }
    dragX_ = px;
    dragY_ = py;
    if (doc_.History().Top() == 0) doc_.History().TakeBase(doc_);
    ApplyCurrentColor(doc_);
    ApplyCurrentColorToView();
    stroke_ = CurrentTool;
    strokeArea_ = {};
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
    // Brush and Fill drew on the view canvas: the screen shows it now, not at the next move.
    if (stroke_ == Tool::Brush || stroke_ == Tool::Fill) {
        screen_.ViewShowsPicture = false;
        ShowViewCanvas();
    }
}

void ToolMachine::ApplyCurrentColorToView() {
    screen_.ViewCanvas.setBrushIndex(doc_.Tools.CurrentColorIndex);
    screen_.ViewCanvas.setPenIndex(doc_.Tools.CurrentColorIndex);
}

void ToolMachine::ShowViewCanvas() {
    if (screen_.Port) screen_.Port->viewChanged();
}

void ToolMachine::FinishInterruptedStroke() {
    doc_.Tools.PressedButton = 0;
    // Line, Rectangle, Ellipse and Select draw on the picture only at their release: nothing of
    // theirs is there yet, and drawing them now could put a figure on a picture loaded meanwhile.
    if (stroke_ != Tool::Brush && stroke_ != Tool::Fill) return;
    doc_.History().ShiftWhenFull();
    doc_.Tools.AnchorX = 0;
    doc_.Tools.AnchorY = 0;
    RecordStroke();
}

void ToolMachine::Touch(int x1, int y1, int x2, int y2, int margin) {
    // A wide pen is centred on its path with round ends: it reaches at most its width past it.
    const Rect box{std::min(x1, x2) - margin, std::min(y1, y2) - margin,
                   std::max(x1, x2) + margin + 1, std::max(y1, y2) + margin + 1};
    if (strokeArea_.isEmpty()) {
        strokeArea_ = box;
        return;
    }
    strokeArea_ = {std::min(strokeArea_.left, box.left), std::min(strokeArea_.top, box.top),
                   std::max(strokeArea_.right, box.right),
                   std::max(strokeArea_.bottom, box.bottom)};
}

void ToolMachine::RecordStroke() {
    doc_.History().Push(doc_, strokeArea_);
    strokeArea_ = {};
    if (hooks.SnapshotPushed) hooks.SnapshotPushed();
}

void ToolMachine::RegionDragMove(int x, int y) {
    const int px = screen_.ViewToPictureX(x);
    const int py = screen_.ViewToPictureY(y);
    if (px == dragX_ && py == dragY_) return;
    if (regionDrag_ == RegionDrag::Pending) {
        if (!LiftSelection(doc_, dragCopies_)) {
            regionDrag_ = RegionDrag::None;
            return;
        }
        regionDrag_ = RegionDrag::Moving;
    }
    MoveFloatingRegion(doc_, px - dragX_, py - dragY_);
    dragX_ = px;
    dragY_ = py;
}

void ToolMachine::Move(int x, int y) {
    // A region dragged is redrawn where it went and where it was: the document tells the screen.
    if (doc_.Tools.PressedButton != 0 && stroke_ == Tool::Select &&
        regionDrag_ != RegionDrag::None) {
        RegionDragMove(x, y);
        return;
    }
    // Presenting the picture afresh is what erases the last rubber band.
    screen_.PresentImage();
    if (doc_.Tools.PressedButton == 0) return;
    // The stroke or rubber band below is drawn on the view canvas as well.
    screen_.ViewShowsPicture = false;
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

void ToolMachine::Release(PointerButton, int x, int y, bool snap) {
    if (doc_.Tools.PressedButton == 0) return;
    if (stroke_ == Tool::None || stroke_ == Tool::PickColor) return;
    const bool shape =
        stroke_ == Tool::Line || stroke_ == Tool::Rectangle || stroke_ == Tool::Ellipse;
    if (shape) ShapeRelease(x, y);
    doc_.Tools.PressedButton = 0;
    doc_.History().ShiftWhenFull();
    if (stroke_ == Tool::Select && regionDrag_ != RegionDrag::None) {
        RegionDragMove(x, y);
        const bool moved = regionDrag_ == RegionDrag::Moving;
        regionDrag_ = RegionDrag::None;
        // The region stays afloat where it was dragged; a click inside the selection that never
        // moved selects as any click does.
        if (moved) return;
    }
    if (stroke_ == Tool::Select) {
        SelectRelease(x, y, snap);
        // The rubber band gives way to the selection's outline: presenting draws it.
        screen_.PresentImage();
        return;
    }
    doc_.Tools.AnchorX = 0;
    doc_.Tools.AnchorY = 0;
    // The step's notice shows the picture in place of the rubber band or the stroke drawn on the
    // view.
    RecordStroke();
}

}  // namespace quarn
