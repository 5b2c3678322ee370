#include "document/undo_history.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "document/current_color.h"
#include "document/image_document.h"
#include "document/packed_rows.h"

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

// The picture's indices row by row: rows lie back to back, so this is all of them.
std::size_t IndexCount(const Bitmap& picture) {
    return static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
}

// A step whose before and after together take no more is kept as it is: packing it would cost a
// brush stroke's release more than it saves.
constexpr std::size_t kPlainStepBytes = 64 * 1024;
// About the bytes of a packed band: small enough to stay in the caches while it is packed or
// unpacked, large enough that LZ4 finds its matches.
constexpr std::size_t kBandBytes = 256 * 1024;

}  // namespace

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

std::size_t UndoHistory::Step::Count() const {
    return static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height());
}

int UndoHistory::Step::Bands() const {
    return bandRows <= 0 ? 0 : (area.height() + bandRows - 1) / bandRows;
}

std::size_t UndoHistory::Step::HeldBytes() const {
    return bytes.capacity() + ends.capacity() * sizeof(std::size_t);
}

void UndoHistory::Step::Release() {
    whole = false;
    area = {};
    bandRows = 0;
    std::vector<std::uint8_t>().swap(bytes);
    std::vector<std::size_t>().swap(ends);
}

void UndoHistory::Record(const ImageDocument& doc, Step& step) {
    const Bitmap& picture = doc.WorkBitmap();
    const Rect& area = step.area;
    const std::size_t count = step.Count();
    step.ends.clear();
    if (2 * count <= kPlainStepBytes) {
        step.bandRows = 0;
        step.bytes.resize(2 * count);
        doc.CopyIndicesBeforePainting(area, step.bytes.data());
        CopyPart(picture.indexRow(0), WholeOf(picture), step.bytes.data() + count, area, area);
        return;
    }
    const std::size_t width = static_cast<std::size_t>(area.width());
    step.bandRows = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(area.height()), std::max<std::size_t>(1, kBandBytes / width)));
    band_.resize(width * static_cast<std::size_t>(step.bandRows));
    step.bytes.clear();
    step.ends.reserve(2 * static_cast<std::size_t>(step.Bands()));
    for (const bool after : {false, true}) {
        for (int top = area.top; top < area.bottom; top += step.bandRows) {
            const Rect band{area.left, top, area.right, std::min(top + step.bandRows, area.bottom)};
            if (after)
                CopyPart(picture.indexRow(0), WholeOf(picture), band_.data(), band, band);
            else
                doc.CopyIndicesBeforePainting(band, band_.data());
            PackBand(band_.data(), width * static_cast<std::size_t>(band.height()), step.bytes);
            step.ends.push_back(step.bytes.size());
        }
    }
    // The storage grew by doubling and by the bound of each band packed: what it holds beyond a
    // quarter more goes back.
    if (step.bytes.capacity() > step.bytes.size() + step.bytes.size() / 4 + 4096)
        step.bytes.shrink_to_fit();
}

template <typename Write>
void UndoHistory::ForEachBand(const Step& step, bool after, Write&& write) const {
    if (step.area.isEmpty()) return;
    if (step.bandRows == 0) {
        write(step.area, step.bytes.data() + (after ? step.Count() : 0));
        return;
    }
    const std::size_t width = static_cast<std::size_t>(step.area.width());
    band_.resize(width * static_cast<std::size_t>(step.bandRows));
    std::size_t index = after ? static_cast<std::size_t>(step.Bands()) : 0;
    for (int top = step.area.top; top < step.area.bottom; top += step.bandRows, ++index) {
        const Rect band{step.area.left, top, step.area.right,
                        std::min(top + step.bandRows, step.area.bottom)};
        const std::size_t begin = index == 0 ? 0 : step.ends[index - 1];
        const std::size_t count = width * static_cast<std::size_t>(band.height());
        // The bands are the history's own packing of its own memory: one that does not unpack
        // means that memory was overwritten, and nothing it could restore would be right.
        if (!UnpackBand(step.bytes.data() + begin, step.ends[index] - begin, band_.data(), count))
            std::abort();
        write(band, static_cast<const std::uint8_t*>(band_.data()));
    }
}

int UndoHistory::LiveSlot(const ImageDocument& doc) const {
    if (live_ < 0) return -1;
    // Only an Indexed8 picture can stand for a slot: the slots hold indices.
    return doc.WorkBitmap().isIndexed() ? live_ : -1;
}

void UndoHistory::NoteLive(const ImageDocument& doc, int slot) {
    live_ = slot;
    live_ = LiveSlot(doc);
}

int UndoHistory::RunStart(int slot) const {
    while (slot > 0 && !StepAt(slot).whole) --slot;
    return slot;
}

int UndoHistory::RunEnd(int slot) const {
    while (slot < newest_ && !StepAt(slot + 1).whole) ++slot;
    return slot;
}

int UndoHistory::SourceIn(const ImageDocument& doc, int first, int last, int slot) const {
    const int live = LiveSlot(doc);
    if (live >= first && live <= last) return live;
    int best = -1;
    for (int k = first; k <= last; ++k)
        if (KeptAt(k) && (best < 0 || std::abs(k - slot) < std::abs(best - slot))) best = k;
    return best;
}

Bitmap UndoHistory::Rebuild(const ImageDocument& doc, int from, int slot) const {
    Bitmap picture;
    if (from < 0) return picture;
    if (const Bitmap* kept = KeptAt(from); kept && from != LiveSlot(doc)) {
        picture = *kept;
    } else {
        // The live picture as its slot holds it: without the painting under way, if any.
        const Bitmap& work = doc.WorkBitmap();
        picture.reshape(work.width(), work.height(), PixelFormat::Indexed8);
        picture.setPalette(work.palette());
        picture.setPaletteExtent(work.paletteExtent());
        if (IndexCount(picture) != 0)
            doc.CopyIndicesBeforePainting(WholeOf(picture), picture.indexRow(0));
    }
    const Rect whole = WholeOf(picture);
    const auto copy = [&picture, &whole](const Rect& band, const std::uint8_t* rows) {
        CopyPart(rows, band, picture.indexRow(0), whole, band);
    };
    for (int k = from; k > slot; --k) ForEachBand(StepAt(k), false, copy);
    for (int k = from + 1; k <= slot; ++k) ForEachBand(StepAt(k), true, copy);
    return picture;
}

void UndoHistory::KeepRun(const ImageDocument& doc, int first, int last, int slot) {
    for (int k = first; k <= last; ++k)
        if (KeptAt(k)) return;
    const int from = SourceIn(doc, RunStart(first), RunEnd(last), slot);
    if (from < 0) return;  // the run never held a picture
    KeptAt(slot) = std::make_unique<Bitmap>(Rebuild(doc, from, slot));
}

void UndoHistory::ForgetFrom(int first) {
    for (int k = std::max(first, 0); k < kSlots; ++k) KeptAt(k).reset();
}

void UndoHistory::KeepBeforeReplace(const ImageDocument& doc) {
    const int live = LiveSlot(doc);
    if (live >= 0) KeepRun(doc, RunStart(live), RunEnd(live), live);
    live_ = -1;
}

void UndoHistory::TakeBase(ImageDocument& doc) {
    top_ = 0;
    newest_ = 0;
    trimmed_ = false;
    ForgetFrom(0);
    // Slot 0 is the picture as it is now, painting and all.
    doc.SettlePainting();
    NoteLive(doc, 0);
    // A true-colour picture cannot stand for a slot: slot 0 keeps its indices whole.
    if (live_ < 0) {
        KeptAt(0) = std::make_unique<Bitmap>();
        StoreIndexed(*KeptAt(0), doc.WorkBitmap());
    }
}

void UndoHistory::ShiftWhenFull() {
    if (top_ != kNewestSlot) return;
    DropOldest(true);
    // The top slot then holds no change: the same picture as the slot below it.
    newest_ = kNewestSlot;
    top_ = kNewestSlot - 1;
}

void UndoHistory::DropOldest(bool keepStorage) {
    // Slot 0's picture goes. When it was the only whole picture of its run, the slot above it in
    // the run takes it over with the first step's rectangle written on.
    const Step& first = StepAt(1);
    if (KeptAt(0) && !first.whole) {
        const int end = RunEnd(1);
        bool held = live_ >= 1 && live_ <= end;
        for (int k = 1; k <= end; ++k) held = held || KeptAt(k) != nullptr;
        if (!held) {
            Bitmap& picture = *KeptAt(0);
            const Rect whole = WholeOf(picture);
            ForEachBand(first, true,
                        [&picture, &whole](const Rect& band, const std::uint8_t* rows) {
                            CopyPart(rows, band, picture.indexRow(0), whole, band);
                        });
            std::swap(KeptAt(0), KeptAt(1));
        }
    }
    KeptAt(0).reset();
    // Rotating moves each slot down without copying; step 1's storage ends in the top slot.
    std::rotate(steps_.begin() + 1, steps_.begin() + 2, steps_.end());
    std::rotate(kept_.begin(), kept_.begin() + 1, kept_.end());
    Step& last = StepAt(kNewestSlot);
    if (keepStorage) {
        last.whole = false;
        last.area = {};
        last.bandRows = 0;
        last.bytes.clear();
        last.ends.clear();
    } else {
        last.Release();
    }
    // The live picture is at the top (a restore or push put it there) and moves down with it.
    live_ = live_ >= 1 ? live_ - 1 : -1;
    top_ = std::max(top_ - 1, 0);
    newest_ = std::max(newest_ - 1, 0);
}

void UndoHistory::KeepWithinBudget() {
    if (HeldBytes() <= budget_) return;
    // Storage kept for steps that may come goes first; then the oldest steps, never the newest.
    for (int k = newest_ + 1; k < kSlots; ++k) StepAt(k).Release();
    while (top_ > 1 && HeldBytes() > budget_) {
        DropOldest(false);
        trimmed_ = true;
    }
}

void UndoHistory::SetBudget(std::size_t bytes) {
    budget_ = bytes;
}

void UndoHistory::PrepareStep(ImageDocument& doc) {
    if (top_ == 0) TakeBase(doc);
    ShiftWhenFull();
}

void UndoHistory::Push(ImageDocument& doc, const Rect& changed) {
    const Bitmap& picture = doc.WorkBitmap();
    const Rect area = Intersect(Normalized(changed), WholeOf(picture));
    // A rectangle links the new slot to the top only when the picture is the top's apart from the
    // painting. At the newest slot without a shift the edit replaces that slot's: what differs
    // from the slot below is then more than this rectangle.
    if (LiveSlot(doc) != top_ || top_ == kNewestSlot) {
        const ChangeBatch batch(doc);
        if (!area.isEmpty()) doc.Changed(DocumentChanges::OfArea(area));
        Push(doc);
        return;
    }
    ++top_;
    newest_ = top_;
    ForgetFrom(top_);
    Step& step = StepAt(top_);
    step.whole = false;
    step.area = area.isEmpty() ? Rect{} : area;
    Record(doc, step);
    live_ = -1;  // the edit is the history's own: nothing to keep
    doc.SettlePainting();
    NoteLive(doc, top_);
    const ChangeBatch batch(doc);
    if (!step.area.isEmpty()) doc.Changed(DocumentChanges::OfArea(step.area));
    KeepWithinBudget();
    doc.MarkEdited();
}

void UndoHistory::Push(ImageDocument& doc) {
    const int slot = std::min(top_ + 1, kNewestSlot);
    // The slots below the new step keep a whole picture when the live picture, or a picture kept
    // above them, was their run's only one.
    const int below = slot - 1;
    if (below >= 0) KeepRun(doc, RunStart(below), below, below);
    top_ = slot;
    newest_ = slot;
    ForgetFrom(slot);
    Step& step = StepAt(slot);
    step.whole = true;
    step.area = {};
    step.bandRows = 0;
    step.bytes.clear();
    step.ends.clear();
    live_ = -1;
    doc.SettlePainting();
    NoteLive(doc, slot);
    // A picture that cannot stand for its slot (true colour) is kept.
    if (live_ < 0) {
        KeptAt(slot) = std::make_unique<Bitmap>();
        StoreIndexed(*KeptAt(slot), doc.WorkBitmap());
    }
    KeepWithinBudget();
    doc.MarkEdited();
}

bool UndoHistory::MoveTo(ImageDocument& doc, int slot) {
    const int live = LiveSlot(doc);
    const int first = RunStart(slot);
    const int last = RunEnd(slot);
    // The restore's changes reach the observers as one.
    const ChangeBatch batch(doc);
    // A painting under way is given up: the slot's picture comes back as it was recorded.
    if (live >= 0 && !doc.WorkBitmap().isEmpty()) {
        const Rect whole = WholeOf(doc.WorkBitmap());
        if (doc.PaintingBackupBytes() != 0) {
            std::vector<std::uint8_t> before(IndexCount(doc.WorkBitmap()));
            doc.CopyIndicesBeforePainting(whole, before.data());
            doc.WriteIndices(whole, before.data());
        }
    }
    const auto write = [&doc](const Rect& band, const std::uint8_t* rows) {
        doc.WriteIndices(band, rows);
    };
    if (live >= first && live <= last) {
        // Within the run only rectangles differ: write them, nearest first.
        for (int k = live; k > slot; --k) ForEachBand(StepAt(k), false, write);
        for (int k = live + 1; k <= slot; ++k) ForEachBand(StepAt(k), true, write);
    } else {
        // Another run: the live picture is kept if its run holds no other, then the run's kept
        // picture comes back with its rectangles.
        KeepBeforeReplace(doc);
        const int from = SourceIn(doc, first, last, slot);
        if (from >= 0 && KeptAt(from)) {
            doc.ReplacePicture(*KeptAt(from));
            for (int k = from; k > slot; --k) ForEachBand(StepAt(k), false, write);
            for (int k = from + 1; k <= slot; ++k) ForEachBand(StepAt(k), true, write);
        } else {
            doc.ReplacePicture(Bitmap());  // the slot never held a picture
        }
    }
    top_ = slot;
    live_ = -1;
    doc.SettlePainting();
    NoteLive(doc, slot);
    doc.MarkEdited();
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
    if (StepBack(doc)) step = {true, top_ > 0, true};
    ApplyCurrentColor(doc);
    return step;
}

HistoryStep UndoHistory::Redo(ImageDocument& doc) {
    HistoryStep step;
    if (StepForward(doc)) step = {true, true, top_ < newest_};
    ApplyCurrentColor(doc);
    return step;
}

Bitmap UndoHistory::PictureAt(const ImageDocument& doc, int slot) const {
    if (slot < 0 || slot > newest_) return {};
    return Rebuild(doc, SourceIn(doc, RunStart(slot), RunEnd(slot), slot), slot);
}

std::size_t UndoHistory::HeldBytes() const {
    std::size_t total = 0;
    for (const auto& kept : kept_)
        if (kept) total += IndexCount(*kept);
    for (const Step& step : steps_) total += step.HeldBytes();
    return total;
}

std::vector<const void*> UndoHistory::Storage() const {
    std::vector<const void*> where;
    for (int k = 0; k < kSlots; ++k) {
        if (const Bitmap* kept = KeptAt(k); kept && !kept->isEmpty())
            where.push_back(kept->indexRow(0));
        if (k > 0 && !StepAt(k).bytes.empty()) where.push_back(StepAt(k).bytes.data());
    }
    return where;
}

}  // namespace quarn
