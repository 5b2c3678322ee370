#pragma once

#include <functional>
#include <optional>

#include "operations/tile_grid.h"

#include "raster/canvas.h"
#include "tools/tool_state.h"

namespace quarn {

class ImageDocument;
class ScreenView;

// The mouse button of a press or release on the picture view. PressedButton records its ordinal
// plus one; only zero or not is ever tested, so all three draw alike.
enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

// The press, move and release machine of the picture view, with its seven tools (Brush, Fill,
// Rectangle, Pick Color, Select, Ellipse, Line) and the Delete key. No widgets: the window forwards
// its pointer and key events here and applies the menu effects the hooks report.
//
// Coordinates given to the handlers are view pixels (the pointer on the picture view, which may
// lie outside the view while a button is held). Every step converts them to picture pixels at the
// moment of drawing with the screen's zoom and scroll offsets. Each stroke is drawn twice: on the
// view canvas as feedback and on the picture's canvas as the edit itself, both with the current
// entry's index (CurrentColorIndex), so what is shown is what is written.
//
// The machine keeps no state of its own beyond CurrentTool, the tool of the stroke under way and
// the hooks: the press state
// (PressedButton, AnchorX/Y), the selection, PenSize, ShapeFillMode and the history are the
// document's fields.
class ToolMachine {
public:
    // Works on doc as screen shows it; both must outlive the machine.
    ToolMachine(ImageDocument& doc, ScreenView& screen);

    // The tool whose button is down; set by the tool buttons only.
    Tool CurrentTool = Tool::None;
    // The tile grid on show, whose whole cells the Select tool's rectangles snap to; none while
    // no grid is shown. Set by the window's tile grid commands.
    std::optional<TileGrid> TileSnap;

    // How the machine tells the window about effects that belong to its widgets.
    struct Hooks {
        // An edit became an undo step: enable "Undo" and "Save image".
        std::function<void()> SnapshotPushed;
        // Pick Color made another entry the current colour (CurrentColorIndex is set): show it in
        // the colour swatch and the red, green and blue readouts.
        std::function<void()> CurrentColorPicked;
    };
    Hooks hooks;

    // A press on the view at (x, y). Ignored unless the point lies on the view's picture
    // (0 <= x < ViewBitmap's width, 0 <= y < its height). Otherwise: a floating region is placed
    // first unless Select presses inside it (the drag then moves it); the history's base when its
    // Top is 0 (for every tool and for none), the current entry into both canvases, then the
    // tool's press step. What Brush and Fill draw at the press is on the screen at once. With
    // Select, a press inside the selection begins a move: the first move of the pointer lifts the
    // selection as a floating region (a copy when copy, Ctrl, was held at the press) and drags it.
    void Press(PointerButton button, int x, int y, bool copy = false);
    // A move over the view, with or without a button held: the picture is presented afresh (which
    // erases any rubber band), then while a drag is under way the tool's stroke segment or rubber
    // band is drawn on the view.
    void Move(int x, int y);
    // A release: ends a drag with the tool's final figure on WorkBitmap, then records the edit
    // (every tool but Select; the SnapshotPushed hook runs) or, for Select, sets the selection.
    // A selection is shown at once by presenting the picture afresh; an edit's step tells the
    // screen, which shows the picture in place of the rubber band or the stroke's own drawing.
    // While a tile grid is shown (TileSnap) and snap holds (the window clears it while Alt is
    // held), a selection grows to the whole cells it meets (SnapToTiles).
    void Release(PointerButton button, int x, int y, bool snap = true);
    // A double-click at view point (x, y): with Select, while a tile grid is shown and the point
    // lies on a whole cell, the cell becomes the selection (a floating region is placed first)
    // and true is returned. Otherwise false, and the double-click is the caller's (a press).
    bool SelectCellAt(int x, int y);

    // The Delete key's work: while a selection exists, the rectangle between its corners (columns
    // min..max-1, rows min..max-1 of X1/X2 and Y1/Y2) is cleared to the background entry
    // (BackgroundIndexOf), and the picture is presented with the outline. Keeps the
    // selection. When a picture is shown and the rectangle covers any of its pixels, the clearing
    // is one undo step (the SnapshotPushed hook runs) and the picture is unsaved. Returns true when
    // it did anything.
    bool DeleteSelectedArea();

    ImageDocument& document() { return doc_; }
    ScreenView& screen() { return screen_; }

private:
    // A press came while a stroke was still under way: its release never reached the view (a
    // dialog opened by a shortcut took it) or another button was pressed during the drag. What
    // the stroke already painted (Brush, Fill) becomes an edit, so it reaches Pixels and the
    // history instead of being dropped by the next repaint; a figure not yet drawn is given up.
    void FinishInterruptedStroke();
    // The view canvas was drawn on directly: the screen shows the view picture again.
    void ShowViewCanvas();
    // The view canvas's pen and brush take the current colour, as the picture's canvas has it.
    void ApplyCurrentColorToView();

    // The tools' steps, one file per kind of tool.
    void BrushPress(PointerButton button, int x, int y);
    void BrushMove(int x, int y);
    // Confines (x, y) to the selection's view rectangle; false when the point lies outside, after
    // moving the anchor onto the crossed edge.
    bool ConfineToSelection(int x, int y);

    void ShapePress(PointerButton button, int x, int y);
    void LineMove(int x, int y);
    void RectangleMove(int x, int y);
    void EllipseMove(int x, int y);
    void ShapeRelease(int x, int y);

    void FillPress(PointerButton button, int x, int y);
    void PickColorPress(int x, int y);
    void SelectPress(PointerButton button, int x, int y);
    // A Select drag that moves a floating region (or lifts the selection at its first move).
    void RegionDragMove(int x, int y);
    void SelectMove(int x, int y);
    void SelectRelease(int x, int y, bool snap);

    // The stroke under way painted on WorkBitmap inside (picture pixels, x1..x2, y1..y2 taken in
    // any order) with a pen `margin` pixels wide round that box.
    void Touch(int x1, int y1, int x2, int y2, int margin);
    // Ends the stroke as an undo step of the area it painted.
    void RecordStroke();

    ImageDocument& doc_;
    ScreenView& screen_;
    // The picture pixels the stroke under way may have changed; empty before it paints.
    Rect strokeArea_;
    // The tool that began the stroke under way. A tool chosen while the button is still held (from
    // the keyboard) does not take over the stroke: its moves and release finish it as it began, so
    // the edit reaches Pixels and the history.
    Tool stroke_ = Tool::None;
    // A Select press inside the selection (Pending: nothing lifted yet) or the floating region
    // (Moving), the picture pixel the pointer was last over, and whether the lift copies.
    enum class RegionDrag { None, Pending, Moving };
    RegionDrag regionDrag_ = RegionDrag::None;
    int dragX_ = 0;
    int dragY_ = 0;
    bool dragCopies_ = false;
};

}  // namespace quarn
