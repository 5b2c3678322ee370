#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bitmap.h"
#include "raster/canvas.h"

namespace quarn {

class ImageDocument;

// What an Undo or Redo asks of the Edit menu. When nothing was restored the menus stay as they
// are.
struct HistoryStep {
    bool restored = false;     // a recorded picture became the picture; ImageSaved is now 0
    bool undoEnabled = false;  // when restored: the state of "Undo"
    bool redoEnabled = false;  // when restored: the state of "Redo"
};

// The history behind Undo and Redo: twelve slots, slot 0 the base picture and slot k the picture
// after the k-th recorded edit, with Top() the slot that matches the picture after the last
// recorded edit, Undo or Redo, and Newest() the newest slot Redo may restore;
// 0 <= Top() <= Newest() <= 11.
//
// Only the base is kept whole. Every other slot keeps what its edit changed: the rectangle of
// indices the tool or command reported, as they were after the edit. An edit that changed the
// size or the palette, or one that reports no rectangle, keeps its whole picture (indices and
// palette). A picture in between is rebuilt from the base and the slots above it, so every restore,
// backwards or forwards, gives back the recorded picture byte for byte. A slot keeps its storage
// from one edit to the next.
//
// Every recorded picture is Indexed8: a true-colour picture is kept as the indices of its nearest
// palette entries.
//
// The history notes the document's edit count after each of its own changes. A rectangle is
// trusted only while that count still holds (nothing but the tools' painting changed the picture
// since): otherwise the push keeps the whole picture and a restore rebuilds the whole picture, so
// a picture or palette replaced behind the history's back is never mixed with a rectangle.
class UndoHistory {
public:
    static constexpr int kSlots = 12;
    static constexpr int kNewestSlot = kSlots - 1;

    int Top() const { return top_; }
    int Newest() const { return newest_; }
    bool CanUndo() const { return top_ > 0; }
    bool CanRedo() const { return top_ < newest_; }

    // Slot 0 := the picture as it is now; Top := 0; Newest := 0. Taken at an accepted press on the
    // picture while Top is 0, and by a command before it changes the picture while Top is 0.
    void TakeBase(ImageDocument& doc);
    // When Top is 11, slots 1 to 11 move down by one (slot 0's picture is lost, slots 10 and 11
    // then hold the same picture) and Top := 10; otherwise nothing. Run at the release of every
    // tool drag, Select included, and by a command, before anything is recorded.
    void ShiftWhenFull();
    // What a command runs before it changes the picture: the base when Top is 0, then the shift.
    void PrepareStep(ImageDocument& doc);

    // Records the picture as a new edit that changed only `changed` (picture pixels; clipped to
    // the picture): Top + 1 (the shift has made room; at Top 11 the newest slot is replaced),
    // that slot := the edit, Newest := Top (redo steps above are dropped), the picture counts as
    // edited, and Pixels follow WorkBitmap inside the rectangle. The window then enables "Undo"
    // and "Save image"; "Redo" is left as it was.
    void Push(ImageDocument& doc, const Rect& changed);
    // The same for an edit that may have changed every pixel, the palette or the size: the slot
    // keeps the whole picture, and Pixels are captured whole.
    void Push(ImageDocument& doc);

    // Undo's document half. When Top > 0: Top - 1 and that slot's picture (size, indices, palette)
    // becomes the picture, with Pixels and the palette following, the palette panel repainted, the
    // view redrawn (without the selection outline) and the picture counted as edited. In every
    // case the current colour is applied to both canvases again.
    HistoryStep Undo(ImageDocument& doc);
    // Redo's document half. When Top < Newest: Top + 1 and the same restore as Undo (the view
    // presented, then redrawn without the outline). In every case the current colour is applied
    // to both canvases again.
    HistoryStep Redo(ImageDocument& doc);

    // The restores alone, without the palette panel, the view or the canvases: Top moves one slot
    // and the picture follows. False when there is no slot to move to.
    bool StepBack(ImageDocument& doc);
    bool StepForward(ImageDocument& doc);

    // Load image, Close image and New image: Top := 0 (the window disables "Undo" and "Redo").
    // Newest and the slots stay; slot 0 is replaced at the next press or command.
    void Reset() { top_ = 0; }

    // The base picture (slot 0) as it was taken.
    const Bitmap& Base() const { return base_; }
    // The bytes the history holds for pictures and rectangles, storage kept for reuse included.
    std::size_t HeldBytes() const;
    // Where each slot's storage lies (the base and the slots above it), to see that recording
    // reuses it.
    std::vector<const void*> Storage() const;

private:
    // One recorded edit: either the whole picture after it, or a rectangle of its indices.
    struct Step {
        bool whole = false;
        Bitmap picture;                   // whole: the picture after the edit, Indexed8
        Rect area;                        // otherwise: the rectangle the edit changed
        std::vector<std::uint8_t> bytes;  // its indices after the edit, row by row
    };

    Step& StepAt(int slot) { return steps_[static_cast<std::size_t>(slot)]; }
    const Step& StepAt(int slot) const { return steps_[static_cast<std::size_t>(slot)]; }
    // The slot Push writes to, Top and Newest moved onto it.
    Step& NextSlot();
    void StoreWhole(Step& step, const ImageDocument& doc);
    // Whether the picture is still the one the history last recorded or restored, apart from
    // painting inside a reported rectangle.
    bool InStep(const ImageDocument& doc) const;
    void NoteInStep(const ImageDocument& doc);
    // The picture := slot's picture, rebuilt from the nearest whole picture below or at it.
    void RestoreWhole(ImageDocument& doc, int slot);
    // Only area changes between two neighbouring slots: the picture's area := slot's indices there.
    void RestoreArea(ImageDocument& doc, int slot, const Rect& area);
    // The nearest slot at or below `slot` that holds a whole picture (0: the base).
    int WholeBelow(int slot) const;
    const Bitmap& WholePicture(int slot) const;
    bool MoveTo(ImageDocument& doc, int slot);

    Bitmap base_;
    std::array<Step, kSlots> steps_;  // slot 0 unused: the base stands there
    int top_ = 0;
    int newest_ = 0;
    // The document's edit count after the history's last change of the picture.
    std::uint64_t generation_ = 0;
    bool inStep_ = false;
    // Reused scratch rows for a rebuilt rectangle.
    std::vector<std::uint8_t> scratch_;
};

}  // namespace quarn
