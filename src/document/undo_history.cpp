#include "document/undo_history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "document/current_color.h"
#include "document/image_document.h"

namespace quarn {

namespace {

// picture := source, kept Indexed8. Copy-assignment keeps the destination's storage when it is
// large enough. A true-colour picture is kept as the indices of its nearest palette entries.
void StoreIndexed(Bitmap& picture, const Bitmap& source) {
    picture = source;
    if (!picture.isIndexed()) picture.setFormat(PixelFormat::Indexed8);
}

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

Rect Normalized(const Rect& r) {
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

// Copies the part `part` of a rectangle of rows (`from`, laid out as fromArea) into another
// (`to`, laid out as toArea); part lies inside both.
void CopyPart(const std::uint8_t* from, const Rect& fromArea, std::uint8_t* to, const Rect& toArea,
              const Rect& part) {
    const std::size_t count = static_cast<std::size_t>(part.width());
    for (int y = part.top; y < part.bottom; ++y) {
        const std::size_t fromAt = static_cast<std::size_t>(y - fromArea.top) *
                                       static_cast<std::size_t>(fromArea.width()) +
                                   static_cast<std::size_t>(part.left - fromArea.left);
        const std::size_t toAt =
            static_cast<std::size_t>(y - toArea.top) * static_cast<std::size_t>(toArea.width()) +
            static_cast<std::size_t>(part.left - toArea.left);
        std::memcpy(to + toAt, from + fromAt, count);
    }
}

// The whole of a picture as a rectangle of rows.
Rect WholeOf(const Bitmap& picture) {
    return {0, 0, picture.width(), picture.height()};
}

}  // namespace

void UndoHistory::TakeBase(ImageDocument& doc) {
    StoreIndexed(base_, doc.WorkBitmap());
    top_ = 0;
    newest_ = 0;
    NoteInStep(doc);
}

void UndoHistory::ShiftWhenFull() {
    if (top_ != kNewestSlot) return;
    // The picture of slot 1 becomes the base: its whole picture, or its rectangle written onto
    // the base (a rectangle always lies inside the whole picture below it).
    Step& first = StepAt(1);
    if (first.whole) {
        std::swap(base_, first.picture);
    } else if (!first.area.isEmpty()) {
        CopyPart(first.bytes.data(), first.area, base_.indexRow(0), WholeOf(base_), first.area);
    }
    // Rotating moves each slot down without copying; slot 1's storage ends in the top slot, which
    // then holds no change: the same picture as the slot below it.
    std::rotate(steps_.begin() + 1, steps_.begin() + 2, steps_.end());
    Step& last = StepAt(kNewestSlot);
    last.whole = false;
    last.area = {};
    last.bytes.clear();
    top_ = kNewestSlot - 1;
}

void UndoHistory::PrepareStep(ImageDocument& doc) {
    if (top_ == 0) TakeBase(doc);
    ShiftWhenFull();
}

UndoHistory::Step& UndoHistory::NextSlot() {
    if (top_ < kNewestSlot) ++top_;
    newest_ = top_;
    return StepAt(top_);
}

void UndoHistory::StoreWhole(Step& step, const ImageDocument& doc) {
    step.whole = true;
    StoreIndexed(step.picture, doc.WorkBitmap());
    step.area = {};
    step.bytes.clear();
}

bool UndoHistory::InStep(const ImageDocument& doc) const {
    const Bitmap& picture = doc.WorkBitmap();
    return inStep_ && generation_ == doc.EditGeneration() && picture.isIndexed() &&
           picture.width() == doc.ImageWidth() && picture.height() == doc.ImageHeight() &&
           doc.Pixels().size() >= static_cast<std::size_t>(picture.width()) * picture.height();
}

void UndoHistory::NoteInStep(const ImageDocument& doc) {
    generation_ = doc.EditGeneration();
    inStep_ = true;
}

void UndoHistory::Push(ImageDocument& doc, const Rect& changed) {
    const Bitmap& picture = doc.WorkBitmap();
    // At the newest slot without a shift the edit replaces that slot's: what differs from the slot
    // below is then more than this rectangle.
    if (!InStep(doc) || top_ == kNewestSlot) {
        Push(doc);
        return;
    }
    const Rect area = Intersect(Normalized(changed), WholeOf(picture));
    Step& step = NextSlot();
    step.whole = false;
    step.area = area.isEmpty() ? Rect{} : area;
    step.bytes.resize(static_cast<std::size_t>(step.area.width()) * step.area.height());
    if (!step.area.isEmpty())
        CopyPart(picture.indexRow(0), WholeOf(picture), step.bytes.data(), step.area, step.area);
    doc.MarkEdited();
    doc.CapturePixels(step.area);
    NoteInStep(doc);
}

void UndoHistory::Push(ImageDocument& doc) {
    StoreWhole(NextSlot(), doc);
    doc.MarkEdited();
    if (doc.WorkBitmap().width() != 0) doc.CapturePixels();
    NoteInStep(doc);
}

int UndoHistory::WholeBelow(int slot) const {
    while (slot > 0 && !StepAt(slot).whole) --slot;
    return slot;
}

const Bitmap& UndoHistory::WholePicture(int slot) const {
    return slot == 0 ? base_ : StepAt(slot).picture;
}

void UndoHistory::RestoreWhole(ImageDocument& doc, int slot) {
    const int from = WholeBelow(slot);
    doc.ReplacePicture(WholePicture(from));
    for (int k = from + 1; k <= slot; ++k) {
        const Step& step = StepAt(k);
        if (!step.area.isEmpty()) doc.WriteIndices(step.area, step.bytes.data());
    }
}

void UndoHistory::RestoreArea(ImageDocument& doc, int slot, const Rect& area) {
    if (area.isEmpty()) return;
    scratch_.resize(static_cast<std::size_t>(area.width()) * area.height());
    // The nearest whole picture below gives every pixel of the area; the rectangles above it,
    // oldest first, give what they changed.
    const int from = WholeBelow(slot);
    const Bitmap& picture = WholePicture(from);
    CopyPart(picture.indexRow(0), WholeOf(picture), scratch_.data(), area, area);
    for (int k = from + 1; k <= slot; ++k) {
        const Step& step = StepAt(k);
        const Rect part = Intersect(step.area, area);
        if (!part.isEmpty()) CopyPart(step.bytes.data(), step.area, scratch_.data(), area, part);
    }
    doc.WriteIndices(area, scratch_.data());
}

bool UndoHistory::MoveTo(ImageDocument& doc, int slot) {
    // Between neighbouring slots only the upper slot's rectangle differs, when the picture is
    // still the one at Top.
    const int upper = std::max(slot, top_);
    const Step& between = StepAt(upper);
    if (std::abs(slot - top_) == 1 && !between.whole && InStep(doc))
        RestoreArea(doc, slot, between.area);
    else
        RestoreWhole(doc, slot);
    top_ = slot;
    doc.MarkEdited();
    NoteInStep(doc);
    return true;
}

bool UndoHistory::StepBack(ImageDocument& doc) {
    if (top_ <= 0) return false;
    return MoveTo(doc, top_ - 1);
}

bool UndoHistory::StepForward(ImageDocument& doc) {
    if (top_ >= newest_) return false;
    return MoveTo(doc, top_ + 1);
}

HistoryStep UndoHistory::Undo(ImageDocument& doc) {
    HistoryStep step;
    if (StepBack(doc)) {
        doc.RefreshPalettePanel();
        doc.RedrawView(doc.Screen.ZoomFactor);
        step = {true, top_ > 0, true};
    }
    ApplyCurrentColor(doc);
    return step;
}

HistoryStep UndoHistory::Redo(ImageDocument& doc) {
    HistoryStep step;
    if (StepForward(doc)) {
        doc.PresentImage();
        doc.RefreshPalettePanel();
        doc.RedrawView(doc.Screen.ZoomFactor);
        step = {true, true, top_ < newest_};
    }
    ApplyCurrentColor(doc);
    return step;
}

std::size_t UndoHistory::HeldBytes() const {
    const auto pictureBytes = [](const Bitmap& b) {
        return static_cast<std::size_t>(b.width()) * static_cast<std::size_t>(b.height());
    };
    std::size_t total = pictureBytes(base_);
    for (const Step& step : steps_) total += pictureBytes(step.picture) + step.bytes.capacity();
    return total;
}

std::vector<const void*> UndoHistory::Storage() const {
    std::vector<const void*> where;
    if (!base_.isEmpty()) where.push_back(base_.indexRow(0));
    for (int k = 1; k < kSlots; ++k) {
        const Step& step = StepAt(k);
        if (step.whole && !step.picture.isEmpty()) where.push_back(step.picture.indexRow(0));
        if (!step.whole && !step.bytes.empty()) where.push_back(step.bytes.data());
    }
    return where;
}

}  // namespace quarn
