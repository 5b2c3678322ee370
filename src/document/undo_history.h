#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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
// No slot is kept as a picture of its own while it can be rebuilt. Each step k (between slots k - 1
// and k) keeps what its edit changed: the rectangle of indices the tool or command reported, as
// they were before the edit and after it. Undo writes the before bytes back into the document's
// picture, Redo the after bytes, so a run of such steps needs no whole picture at all: the
// document's own picture (the "live" picture, trusted as the slot it was recorded or restored as)
// is the one whole picture the run is rebuilt from. A step that may have changed every pixel, the
// palette or the size (one that reports no rectangle) links nothing: it splits the slots into runs,
// and each run must hold one whole picture (Indexed8, with its palette) or contain the live
// picture. Whole pictures are therefore kept only when the live picture is about to leave a run
// that has none: before the document replaces its picture or palette (it calls
// KeepBeforeReplace), before a restore crosses into another run, and before a whole step replaces
// the one above the top. Every restore, backwards or forwards, gives back the recorded picture
// byte for byte.
//
// Every recorded picture is Indexed8: a true-colour picture is kept as the indices of its nearest
// palette entries.
//
// While the tools paint the live picture, the document keeps what they paint over as it was (its
// before-image of the painting): a push reads the before bytes from there and the after bytes from
// the picture. What a restore changes reaches the document's observers as the rectangles written
// or the picture replaced; nothing here draws.
class UndoHistory {
public:
    static constexpr int kSlots = 12;
    static constexpr int kNewestSlot = kSlots - 1;

    UndoHistory();
    ~UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    int Top() const { return top_; }
    int Newest() const { return newest_; }
    bool CanUndo() const { return top_ > 0; }
    bool CanRedo() const { return top_ < newest_; }

    // Slot 0 := the picture as it is now; Top := 0; Newest := 0. Taken at an accepted press on the
    // picture while Top is 0, and by a command before it changes the picture while Top is 0. The
    // picture stays where it is: it is slot 0 until it changes.
    void TakeBase(ImageDocument& doc);
    // When Top is 11, slots 1 to 11 move down by one (slot 0's picture is lost, slots 10 and 11
    // then hold the same picture) and Top := 10; otherwise nothing. Run at the release of every
    // tool drag, Select included, and by a command, before anything is recorded.
    void ShiftWhenFull();
    // What a command runs before it changes the picture: the base when Top is 0, then the shift.
    void PrepareStep(ImageDocument& doc);

    // Records the picture as a new edit that changed only `changed` (picture pixels; clipped to
    // the picture): Top + 1 (the shift has made room; at Top 11 the newest slot is replaced),
    // that slot := the edit, Newest := Top (redo steps above are dropped), and the picture counts
    // as edited; the painting is settled.
    void Push(ImageDocument& doc, const Rect& changed);
    // The same for an edit that changed only inside two rectangles (a region lifted from one place
    // and put down at another): kept as their bounding rectangle when that holds no more pixels
    // than the two apart, else as the first and the parts of the second outside it, so a far move
    // keeps about twice the region and not the span between. When the second holds the first's
    // indices as they were, moved, and the rest of the first one index (the hole), a near move's
    // after bytes are not kept at all: they are worked out from its before bytes.
    void Push(ImageDocument& doc, const Rect& first, const Rect& second);
    // The same for an edit that may have changed every pixel, the palette or the size: the step
    // links nothing.
    void Push(ImageDocument& doc);

    // Undo's document half. When Top > 0: Top - 1 and that slot's picture (size, indices, palette)
    // becomes the picture, counted as edited. In every case the current colour is applied to the
    // canvases again.
    HistoryStep Undo(ImageDocument& doc);
    // Redo's document half. When Top < Newest: Top + 1 and the same restore as Undo. In every
    // case the current colour is applied to the canvases again.
    HistoryStep Redo(ImageDocument& doc);

    // The restores alone, without the canvases: Top moves one slot and the picture follows. False
    // when there is no slot to move to.
    bool StepBack(ImageDocument& doc);
    bool StepForward(ImageDocument& doc);

    // Load image, Close image and New image: Top := 0 (the window disables "Undo" and "Redo").
    // Newest and the slots stay; slot 0 is replaced at the next press or command. The new
    // picture's history has dropped nothing.
    void Reset() {
        top_ = 0;
        trimmed_ = false;
    }

    // The document is about to replace its picture or its palette other than through this
    // history (a command, a load, a palette file): the picture as it is now is kept whole when
    // its run of slots would otherwise have none, and it is no longer trusted as a slot.
    void KeepBeforeReplace(const ImageDocument& doc);

    // The picture of a slot (0 to Newest), rebuilt from what the history holds: size, indices,
    // palette. Empty when the slot holds no picture (nothing was taken yet).
    Bitmap PictureAt(const ImageDocument& doc, int slot) const;
    // The bytes the history holds for pictures and rectangles, storage kept for reuse included;
    // not the one band (at most about 256 KB) it packs or unpacks a large step through.
    std::size_t HeldBytes() const;
    // Where each slot's storage lies (whole pictures and steps), to see that recording reuses it.
    std::vector<const void*> Storage() const;

    // The most bytes (HeldBytes) the history keeps: when a push leaves it holding more, the oldest
    // steps go, one at a time, until it holds no more or only the newest step is left (the picture
    // before it and after it).
    static constexpr std::size_t kDefaultBudget = std::size_t{512} << 20;
    void SetBudget(std::size_t bytes);
    std::size_t Budget() const { return budget_; }
    // True when the budget dropped steps since the base was last taken: Top() steps back are then
    // all that is left of a longer history.
    bool TrimmedByBudget() const { return trimmed_; }

private:
    // One recorded edit, between the slot below it and its own: whole, or rectangles of its
    // indices before and after the edit (one for a stroke; a region moved far leaves a few, which
    // never overlap). Each rectangle's after bytes are kept once: as one byte when the edit wrote
    // a single index there (the hole a lifted region leaves), as the before bytes of another
    // rectangle of the same size that hold them already (a region moved far, unchanged), as
    // nothing (or the hole's one byte) when the rectangle is a region's near move that its own
    // before bytes spell out, else in full.
    // A small rectangle's bytes are kept as they are; a larger one's in bands of rows, each packed
    // on its own (see packed_rows.h), so that a restore unpacks a band at a time straight into the
    // picture and a flood of one index keeps almost nothing.
    struct Step {
        struct Part {
            Rect area;
            int bandRows = 0;        // rows a packed band holds; 0: its bytes are kept as they are
            std::size_t before = 0;  // where its before bytes start in `bytes`
            std::size_t after = 0;   // where its after bytes start (one byte when uniform)
            std::size_t beforeBands = 0;  // packed: where its before bands' ends start in `ends`
            std::size_t afterBands = 0;   // packed: the same for its after bands
            bool uniform = false;
            // The edit moved the indices of movedFrom (inside area) to movedTo (the same size,
            // inside area) and, with holeFilled, wrote the one index at `after` over the rest of
            // movedFrom; everything else in area kept its index. Its after bytes are not kept.
            bool moved = false;
            bool holeFilled = false;
            Rect movedFrom;
            Rect movedTo;

            std::size_t Count() const;
            int Bands() const;
        };
        bool whole = false;
        std::vector<Part> parts;
        std::vector<std::uint8_t> bytes;
        std::vector<std::size_t> ends;  // packed parts: where each band ends in `bytes`

        std::size_t HeldBytes() const;
        // Gives up the storage (a step the budget dropped).
        void Release();
    };
    // A region's move within one rectangle: its indices taken from `from` and put at `to`.
    struct Move {
        Rect from;
        Rect to;
        std::optional<std::uint8_t> hole;  // the index written over the rest of `from`, if any
    };
    // Records a rectangle step of areas (inside the picture, not overlapping, none empty). With
    // `move`, a single area covering both of the move's rectangles is kept as a moved part when
    // the picture bears that out.
    void PushAreas(ImageDocument& doc, const std::vector<Rect>& areas,
                   const std::optional<Move>& move = std::nullopt);
    // True when the picture's indices in `area` are its indices before the painting with the
    // move applied: `from`'s indices at `to`, the rest of `from` one index (set as move.hole).
    bool IsMove(const ImageDocument& doc, const Rect& area, Move& move) const;
    // out := all of a part's before bytes (a plain function: the moved parts' restore calls it
    // from within the band walk, which must not instantiate itself again).
    void BeforeBytes(const Step& step, const Step::Part& part, std::uint8_t* out) const;
    // The after bytes of a moved part: its before bytes (all of them, `before`) with the move and
    // the hole applied, rows [top, bottom) of its area into out.
    static void MovedRows(const Step::Part& part, std::uint8_t hole, const std::uint8_t* before,
                          int top, int bottom, std::uint8_t* out);
    // Calls write(band, rows) for the bands of one part, as ForEachBand does for a step.
    template <typename Write>
    void PartBands(const Step& step, const Step::Part& part, bool after, Write&& write) const;

    // Appends the rows of part's area that read(band, out) gives to step's bytes: as they are, or
    // packed a band at a time (its band ends appended to step's ends).
    template <typename Read>
    void AppendRows(Step& step, const Step::Part& part, Read&& read);
    // True when the picture's indices in area equal the ones the painting covered in `other`
    // (a rectangle of the same size).
    bool SameAsBefore(const ImageDocument& doc, const Rect& area, const Rect& other) const;
    // Calls write(band, rows) for each band of rows of step's indices before (after = false) or
    // after the edit, part by part, rows band.width() bytes each: a whole part at once when it
    // is kept as it is.
    template <typename Write>
    void ForEachBand(const Step& step, bool after, Write&& write) const;
    // Drops slot 0: every slot moves down by one, Top and Newest with them. The storage of the
    // step that went is kept for the next push when keepStorage, else given up.
    void DropOldest(bool keepStorage);
    // After a push: the oldest steps go while the history holds more than the budget, the picture
    // and the newest step always kept.
    void KeepWithinBudget();

    Step& StepAt(int slot) { return steps_[static_cast<std::size_t>(slot)]; }
    const Step& StepAt(int slot) const { return steps_[static_cast<std::size_t>(slot)]; }
    std::unique_ptr<Bitmap>& KeptAt(int slot) { return kept_[static_cast<std::size_t>(slot)]; }
    const Bitmap* KeptAt(int slot) const { return kept_[static_cast<std::size_t>(slot)].get(); }

    // The slot the document's picture is, or -1 when it is trusted as none.
    int LiveSlot(const ImageDocument& doc) const;
    // Trusts the document's picture as slot (when its copies allow it), or as none (-1).
    void NoteLive(const ImageDocument& doc, int slot);
    // The first and last slot of the run that holds slot: the steps between them are rectangles.
    int RunStart(int slot) const;
    int RunEnd(int slot) const;
    // The slot of the run from `first` to `last` to rebuild `slot` from: the live picture's, else
    // the nearest kept picture's; -1 when the run holds none.
    int SourceIn(const ImageDocument& doc, int first, int last, int slot) const;
    // The picture of `slot`, rebuilt from the slot `from` of its run.
    Bitmap Rebuild(const ImageDocument& doc, int from, int slot) const;
    // Keeps the picture of `slot` whole when the slots from `first` to `last` (its run, or the part
    // of it that stays) hold no whole picture apart from the live one, which is about to go.
    void KeepRun(const ImageDocument& doc, int first, int last, int slot);
    // Forgets the whole pictures kept for slots from `first` on.
    void ForgetFrom(int first);
    // The picture := slot's picture, from the live picture's rectangles when it lies in the same
    // run, else from the run's kept picture.
    bool MoveTo(ImageDocument& doc, int slot);

    std::array<Step, kSlots> steps_;  // slot 0 unused: no step leads to it
    std::array<std::unique_ptr<Bitmap>, kSlots> kept_;
    int top_ = 0;
    int newest_ = 0;
    int live_ = -1;
    std::size_t budget_ = kDefaultBudget;
    bool trimmed_ = false;
    mutable std::vector<std::uint8_t> band_;  // one band as it is, while it is packed or unpacked
};

}  // namespace quarn
