#pragma once

namespace quarn {

class ImageDocument;

// The snapshot history behind Undo and Redo: twelve slots of whole-picture snapshots in the
// document (UndoHistory), UndoTop (the slot that matches the picture after the last recorded
// edit, Undo or Redo) and UndoNewest (the newest slot Redo may restore), with
// 0 <= UndoTop <= UndoNewest <= 11.
//
// A snapshot is an Indexed8 Bitmap: the picture's indices and its palette, never true colour. A
// slot keeps its storage from one snapshot to the next, so recording allocates nothing once the
// slot has held a picture of that size.
//
// These functions are the document's half of the commands; the Edit and File menus are the
// window's. Each says what the menus should become through its result.

// Slot 0 := the picture as it is now; UndoTop := 0; UndoNewest := 0. Taken at an accepted press on
// the picture while UndoTop is 0.
void TakeBaseSnapshot(ImageDocument& doc);

// When UndoTop is 11, slots 1 to 11 move down by one (slot 0's snapshot is lost, slots 10 and 11
// then hold the same picture) and UndoTop := 10; otherwise nothing. Run at the release of every
// tool drag, Select included, before anything is recorded.
void ShiftFullHistory(ImageDocument& doc);

// Records the picture as a new edit: UndoTop + 1 (the shift has made room), that slot := the
// picture, UndoNewest := UndoTop (redo steps above are dropped), ImageSaved := 0, and Pixels
// captured from WorkBitmap when it is not empty. The window then enables "Undo" and "Save image";
// "Redo" is left as it was.
void PushSnapshot(ImageDocument& doc);

// What an Undo or Redo asks of the Edit menu. When nothing was restored the menus stay as they
// are.
struct HistoryStep {
    bool restored = false;     // a snapshot became the picture; ImageSaved is now 0
    bool undoEnabled = false;  // when restored: the state of "Undo"
    bool redoEnabled = false;  // when restored: the state of "Redo"
};

// Undo1Click's document half. When UndoTop > 0: UndoTop - 1, the picture (size, indices, palette)
// := that slot, Pixels and the palette follow (ReplacePicture), the palette panel is repainted,
// the view redrawn (without the selection outline) and ImageSaved := 0. In every case the current
// colour is applied to both canvases again.
HistoryStep UndoSnapshot(ImageDocument& doc);

// Redo1Click's document half. When UndoTop < UndoNewest: UndoTop + 1 and the same restore as
// UndoSnapshot (the view presented, then redrawn without the outline). In every case the current
// colour is applied to both canvases again.
HistoryStep RedoSnapshot(ImageDocument& doc);

// Load image, Close image and New image: UndoTop := 0 (the window disables "Undo" and "Redo").
// UndoNewest and the slots stay; slot 0 is replaced at the next press.
void ResetUndoHistory(ImageDocument& doc);

}  // namespace quarn
