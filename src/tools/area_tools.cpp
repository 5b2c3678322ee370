// Fill, Pick Color, Select and the Delete key: the tools that act on areas of the picture rather
// than draw strokes.

#include <algorithm>

#include "document/current_color.h"
#include "document/image_document.h"
#include "screen/screen_view.h"
#include "tools/region_edits.h"
#include "tools/tool_machine.h"

namespace quarn {

namespace {

void OutlineOnView(Canvas& view, const Rect& r) {
    view.setPenColor(kBlack);
    view.setBrushStyle(BrushStyle::Clear);
    view.setPenStyle(PenStyle::Dot);
    view.setPenWidth(1);
    view.rectangle(r);
}

}  // namespace

void ToolMachine::FillPress(PointerButton button, int x, int y) {
    // The press prologue made both brushes solid in the current entry. Each fill takes the area
    // of the index under the point: an entry that repeats its colour bounds it.
    screen_.ViewCanvas.floodFill(x, y);
    const int px = screen_.ViewToPictureX(x);
    const int py = screen_.ViewToPictureY(y);
    // Outside the picture the fill paints nothing.
    const Rect filled = doc_.WorkCanvas.floodFill(px, py);
    if (!filled.isEmpty()) Touch(filled.left, filled.top, filled.right - 1, filled.bottom - 1, 0);
    doc_.Tools.PressedButton = static_cast<int>(button) + 1;
}

void ToolMachine::PickColorPress(int x, int y) {
    // The index shown on the view: the picture's own, or the selection outline's where it passes.
    const int shown = screen_.ViewCanvas.pixelIndex(x, y);
    if (shown < 0) return;  // the press guard keeps the point on the view
    doc_.ChooseCurrentColor(shown);
    if (hooks.CurrentColorPicked) hooks.CurrentColorPicked();
    ApplyCurrentColor(doc_);
}

void ToolMachine::SelectPress(PointerButton button, int x, int y) {
    // An existing selection stays in force until the release replaces it.
    doc_.Tools.AnchorX = x;
    doc_.Tools.AnchorY = y;
    doc_.Tools.PressedButton = static_cast<int>(button) + 1;
}

void ToolMachine::SelectMove(int x, int y) {
    OutlineOnView(screen_.ViewCanvas, {doc_.Tools.AnchorX, doc_.Tools.AnchorY, x, y});
}

void ToolMachine::SelectRelease(int x, int y, bool snap) {
    // Corners in drag order, as pressed and released; the anchor keeps the press point.
    SelectionRect& s = doc_.Tools.Selection;
    s.X1 = screen_.ViewToPictureX(doc_.Tools.AnchorX);
    s.X2 = screen_.ViewToPictureX(x);
    s.Y1 = screen_.ViewToPictureY(doc_.Tools.AnchorY);
    s.Y2 = screen_.ViewToPictureY(y);
    doc_.Tools.HasSelection = true;
    if (!snap || !TileSnap) return;
    // Over a tile grid the rectangle takes the whole cells it meets; one that meets none (a
    // click, a drag within a gap) stays as it was drawn.
    const Rect drawn{std::min(s.X1, s.X2), std::min(s.Y1, s.Y2), std::max(s.X1, s.X2),
                     std::max(s.Y1, s.Y2)};
    const Bitmap& picture = doc_.WorkBitmap();
    const Rect snapped = SnapToTiles(*TileSnap, drawn, picture.width(), picture.height());
    if (snapped == drawn) return;
    s = SelectionRect{snapped.left, snapped.right, snapped.top, snapped.bottom};
}

bool ToolMachine::SelectCellAt(int x, int y) {
    if (CurrentTool != Tool::Select || !TileSnap || doc_.Tools.PressedButton != 0) return false;
    if (x < 0 || y < 0 || x >= screen_.ViewBitmap.width() || y >= screen_.ViewBitmap.height())
        return false;
    const Bitmap& picture = doc_.WorkBitmap();
    const std::optional<TileCell> cell =
        TileCellAt(*TileSnap, screen_.ViewToPictureX(x), screen_.ViewToPictureY(y), picture.width(),
                   picture.height());
    if (!cell) return false;
    if (PlaceFloatingRegion(doc_) && hooks.SnapshotPushed) hooks.SnapshotPushed();
    const Rect r = TileCellRect(*TileSnap, *cell);
    doc_.Tools.Selection = SelectionRect{r.left, r.right, r.top, r.bottom};
    doc_.Tools.HasSelection = true;
    screen_.PresentImage();
    return true;
}

bool ToolMachine::DeleteSelectedArea() {
    if (!doc_.Tools.HasSelection) return false;
    const SelectionRect& s = doc_.Tools.Selection;
    // The rectangle between the two corners, whichever way the selection was dragged.
    const Rect cleared{std::min(s.X1, s.X2), std::min(s.Y1, s.Y2), std::max(s.X1, s.X2),
                       std::max(s.Y1, s.Y2)};
    const Bitmap& picture = doc_.WorkBitmap();
    const bool touchesPicture = !picture.isEmpty() && cleared.right > 0 && cleared.bottom > 0 &&
                                cleared.left < picture.width() && cleared.top < picture.height() &&
                                !cleared.isEmpty();

    // A clearing of the picture on show is one undo step, and it must not pass for saved.
    if (touchesPicture) doc_.History().PrepareStep(doc_);
    doc_.WorkCanvas.setBrushIndex(BackgroundIndexOf(doc_));
    doc_.WorkCanvas.fillRect(cleared);
    if (touchesPicture) {
        doc_.History().Push(doc_, cleared);
        if (hooks.SnapshotPushed) hooks.SnapshotPushed();
    }
    screen_.PresentImage();
    return true;
}

}  // namespace quarn
