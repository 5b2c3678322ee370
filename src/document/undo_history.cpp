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

Rect Bounding(const Rect& a, const Rect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

std::size_t PixelsOf(const Rect& r) {
    return r.isEmpty() ? 0 : static_cast<std::size_t>(r.width()) * r.height();
}

// The parts of `from` outside `cut`: up to four rectangles, none overlapping `cut` or another.
std::vector<Rect> Outside(const Rect& from, const Rect& cut) {
    const Rect common = Intersect(from, cut);
    if (common.isEmpty()) return {from};
    std::vector<Rect> parts;
    const auto add = [&parts](const Rect& r) {
        if (!r.isEmpty()) parts.push_back(r);
    };
    add({from.left, from.top, from.right, common.top});          // above
    add({from.left, common.bottom, from.right, from.bottom});    // below
    add({from.left, common.top, common.left, common.bottom});    // left
    add({common.right, common.top, from.right, common.bottom});  // right
    return parts;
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

// A rectangle whose before and after together take no more is kept as it is: packing it would cost
// a brush stroke's release more than it saves.
constexpr std::size_t kPlainStepBytes = 64 * 1024;
// About the bytes of a packed band: small enough to stay in the caches while it is packed or
// unpacked, large enough that LZ4 finds its matches.
constexpr std::size_t kBandBytes = 256 * 1024;
// The most pixels a region's near move may span to keep no after bytes: its restore works the
// after bytes out from all its before bytes at once.
constexpr std::size_t kMovedMostPixels = std::size_t{16} << 20;

bool SameSize(const Rect& a, const Rect& b) {
    return a.width() == b.width() && a.height() == b.height();
}

}  // namespace

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

std::size_t UndoHistory::Step::Part::Count() const {
    return PixelsOf(area);
}

int UndoHistory::Step::Part::Bands() const {
    return bandRows <= 0 ? 0 : (area.height() + bandRows - 1) / bandRows;
}

std::size_t UndoHistory::Step::HeldBytes() const {
    // The few rectangles' own records are left out: bookkeeping of a few dozen bytes a step, where
    // the band ends of a packed rectangle grow with its size.
    return bytes.capacity() + ends.capacity() * sizeof(std::size_t);
}

void UndoHistory::Step::Release() {
    whole = false;
    std::vector<Part>().swap(parts);
    std::vector<std::uint8_t>().swap(bytes);
    std::vector<std::size_t>().swap(ends);
}

template <typename Read>
void UndoHistory::AppendRows(Step& step, const Step::Part& part, Read&& read) {
    const Rect& area = part.area;
    if (part.bandRows == 0) {
        const std::size_t at = step.bytes.size();
        step.bytes.resize(at + part.Count());
        read(area, step.bytes.data() + at);
        return;
    }
    const std::size_t width = static_cast<std::size_t>(area.width());
    band_.resize(width * static_cast<std::size_t>(part.bandRows));
    for (int top = area.top; top < area.bottom; top += part.bandRows) {
        const Rect band{area.left, top, area.right, std::min(top + part.bandRows, area.bottom)};
        read(band, band_.data());
        PackBand(band_.data(), width * static_cast<std::size_t>(band.height()), step.bytes);
        step.ends.push_back(step.bytes.size());
    }
}

bool UndoHistory::SameAsBefore(const ImageDocument& doc, const Rect& area,
                               const Rect& other) const {
    const Bitmap& picture = doc.WorkBitmap();
    const std::size_t width = static_cast<std::size_t>(area.width());
    const int rows = static_cast<int>(std::min<std::size_t>(
        static_cast<std::size_t>(area.height()), std::max<std::size_t>(1, kBandBytes / width)));
    band_.resize(width * static_cast<std::size_t>(rows));
    for (int dy = 0; dy < area.height(); dy += rows) {
        const int count = std::min(rows, area.height() - dy);
        doc.CopyIndicesBeforePainting(
            {other.left, other.top + dy, other.right, other.top + dy + count}, band_.data());
        for (int y = 0; y < count; ++y)
            if (std::memcmp(picture.indexRow(area.top + dy + y) + area.left,
                            band_.data() + static_cast<std::size_t>(y) * width, width) != 0)
                return false;
    }
    return true;
}

template <typename Write>
void UndoHistory::ForEachBand(const Step& step, bool after, Write&& write) const {
    for (const Step::Part& part : step.parts) PartBands(step, part, after, write);
}

template <typename Write>
void UndoHistory::PartBands(const Step& step, const Step::Part& part, bool after,
                            Write&& write) const {
    const std::size_t width = static_cast<std::size_t>(part.area.width());
    const int rowsABand =
        static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(part.area.height()),
                                               std::max<std::size_t>(1, kBandBytes / width)));
    if (after && part.uniform) {
        // One index over the whole rectangle: written a band of it at a time.
        band_.assign(width * static_cast<std::size_t>(rowsABand), step.bytes[part.after]);
        for (int top = part.area.top; top < part.area.bottom; top += rowsABand)
            write(Rect{part.area.left, top, part.area.right,
                       std::min(top + rowsABand, part.area.bottom)},
                  static_cast<const std::uint8_t*>(band_.data()));
        return;
    }
    if (after && part.moved) {
        // All the before bytes at once (a moved row comes from another row), then the after
        // bytes worked out from them a band at a time: the whole rectangle, whatever the
        // picture holds there now.
        std::vector<std::uint8_t> before(part.Count());
        BeforeBytes(step, part, before.data());
        const std::uint8_t hole = part.holeFilled ? step.bytes[part.after] : 0;
        band_.resize(width * static_cast<std::size_t>(rowsABand));
        for (int top = part.area.top; top < part.area.bottom; top += rowsABand) {
            const int bottom = std::min(top + rowsABand, part.area.bottom);
            MovedRows(part, hole, before.data(), top, bottom, band_.data());
            write(Rect{part.area.left, top, part.area.right, bottom},
                  static_cast<const std::uint8_t*>(band_.data()));
        }
        return;
    }
    const std::size_t start = after ? part.after : part.before;
    if (part.bandRows == 0) {
        write(part.area, step.bytes.data() + start);
        return;
    }
    band_.resize(width * static_cast<std::size_t>(part.bandRows));
    std::size_t index = after ? part.afterBands : part.beforeBands;
    std::size_t begin = start;
    for (int top = part.area.top; top < part.area.bottom; top += part.bandRows, ++index) {
        const Rect band{part.area.left, top, part.area.right,
                        std::min(top + part.bandRows, part.area.bottom)};
        const std::size_t count = width * static_cast<std::size_t>(band.height());
        // The bands are the history's own packing of its own memory: one that does not unpack
        // means that memory was overwritten, and nothing it could restore would be right.
        if (!UnpackBand(step.bytes.data() + begin, step.ends[index] - begin, band_.data(), count))
            std::abort();
        write(band, static_cast<const std::uint8_t*>(band_.data()));
        begin = step.ends[index];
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
        last.parts.clear();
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
    const Rect area = Intersect(Normalized(changed), WholeOf(doc.WorkBitmap()));
    std::vector<Rect> areas;
    if (!area.isEmpty()) areas.push_back(area);
    PushAreas(doc, areas);
}

void UndoHistory::Push(ImageDocument& doc, const Rect& first, const Rect& second) {
    const Rect whole = WholeOf(doc.WorkBitmap());
    const Rect a = Intersect(Normalized(first), whole);
    const Rect b = Intersect(Normalized(second), whole);
    std::vector<Rect> areas;
    if (a.isEmpty() || b.isEmpty()) {
        if (!a.isEmpty()) areas.push_back(a);
        if (!b.isEmpty()) areas.push_back(b);
    } else {
        // A region's move kept as one rectangle whose after bytes are worked out from its before
        // ones, where that rectangle is no larger than what the rectangles apart would keep:
        // their span before and after when the two meet, the region twice when they do not (the
        // placed area's after is the hole's before).
        const Rect bounds = Bounding(a, b);
        const std::size_t common = PixelsOf(Intersect(a, b));
        const std::size_t keptApart =
            common > 0 ? 2 * (PixelsOf(a) + PixelsOf(b) - common) : 2 * PixelsOf(a);
        Move move{a, b, std::nullopt};
        if (SameSize(a, b) && PixelsOf(bounds) <= std::min(keptApart, kMovedMostPixels) &&
            IsMove(doc, bounds, move)) {
            PushAreas(doc, {bounds}, move);
            return;
        }
        areas.push_back(a);
        for (const Rect& part : Outside(b, a)) areas.push_back(part);
        std::size_t apart = 0;
        for (const Rect& part : areas) apart += PixelsOf(part);
        if (PixelsOf(bounds) <= apart) areas.assign(1, bounds);
    }
    PushAreas(doc, areas);
}

void UndoHistory::BeforeBytes(const Step& step, const Step::Part& part, std::uint8_t* out) const {
    const std::size_t width = static_cast<std::size_t>(part.area.width());
    PartBands(step, part, false, [&](const Rect& band, const std::uint8_t* rows) {
        std::memcpy(out + static_cast<std::size_t>(band.top - part.area.top) * width, rows,
                    width * static_cast<std::size_t>(band.height()));
    });
}

void UndoHistory::MovedRows(const Step::Part& part, std::uint8_t hole, const std::uint8_t* before,
                            int top, int bottom, std::uint8_t* out) {
    const Rect& area = part.area;
    const Rect& from = part.movedFrom;
    const Rect& to = part.movedTo;
    const auto width = static_cast<std::size_t>(area.width());
    const auto rowOf = [&](int y) {
        return before + static_cast<std::size_t>(y - area.top) * width;
    };
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y - top) * width;
        std::memcpy(row, rowOf(y), width);
        if (part.holeFilled && y >= from.top && y < from.bottom)
            std::memset(row + (from.left - area.left), hole,
                        static_cast<std::size_t>(from.width()));
        // The moved indices go over the hole where the two meet.
        if (y >= to.top && y < to.bottom)
            std::memcpy(row + (to.left - area.left),
                        rowOf(y - (to.top - from.top)) + (from.left - area.left),
                        static_cast<std::size_t>(to.width()));
    }
}

bool UndoHistory::IsMove(const ImageDocument& doc, const Rect& area, Move& move) const {
    const Bitmap& picture = doc.WorkBitmap();
    Step::Part part;
    part.area = area;
    part.movedFrom = move.from;
    part.movedTo = move.to;
    // The hole's index is whatever the picture now holds at the first pixel of `from` left
    // uncovered; the comparison below checks all the others.
    const std::vector<Rect> uncovered = Outside(move.from, move.to);
    move.hole.reset();
    if (!uncovered.empty())
        move.hole = picture.indexRow(uncovered.front().top)[uncovered.front().left];
    part.holeFilled = move.hole.has_value();
    const auto width = static_cast<std::size_t>(area.width());
    std::vector<std::uint8_t> before(PixelsOf(area));
    doc.CopyIndicesBeforePainting(area, before.data());
    std::vector<std::uint8_t> row(width);
    for (int y = area.top; y < area.bottom; ++y) {
        MovedRows(part, move.hole.value_or(0), before.data(), y, y + 1, row.data());
        if (std::memcmp(row.data(), picture.indexRow(y) + area.left, width) != 0) return false;
    }
    return true;
}

void UndoHistory::PushAreas(ImageDocument& doc, const std::vector<Rect>& areas,
                            const std::optional<Move>& move) {
    const Bitmap& picture = doc.WorkBitmap();
    // Rectangles link the new slot to the top only when the picture is the top's apart from the
    // painting. At the newest slot without a shift the edit replaces that slot's: what differs
    // from the slot below is then more than these rectangles.
    if (LiveSlot(doc) != top_ || top_ == kNewestSlot) {
        const ChangeBatch batch(doc);
        for (const Rect& area : areas) doc.Changed(DocumentChanges::OfArea(area));
        Push(doc);
        return;
    }
    ++top_;
    newest_ = top_;
    ForgetFrom(top_);
    Step& step = StepAt(top_);
    step.whole = false;
    step.parts.clear();
    step.bytes.clear();
    step.ends.clear();
    // How each rectangle's after bytes are kept is settled first, so that the storage of a step
    // kept as it is is sized once and exactly.
    std::size_t plain = 0;
    for (const Rect& area : areas) {
        Step::Part part;
        part.area = area;
        const std::size_t width = static_cast<std::size_t>(area.width());
        if (2 * part.Count() > kPlainStepBytes)
            part.bandRows = static_cast<int>(
                std::min<std::size_t>(static_cast<std::size_t>(area.height()),
                                      std::max<std::size_t>(1, kBandBytes / width)));
        const std::uint8_t first = picture.indexRow(area.top)[area.left];
        part.uniform = true;
        for (int y = area.top; y < area.bottom && part.uniform; ++y) {
            const std::uint8_t* row = picture.indexRow(y);
            part.uniform = std::all_of(row + area.left, row + area.right,
                                       [first](std::uint8_t v) { return v == first; });
        }
        if (move && !part.uniform) {
            part.moved = true;
            part.movedFrom = move->from;
            part.movedTo = move->to;
            part.holeFilled = move->hole.has_value();
        }
        step.parts.push_back(part);
        if (part.bandRows == 0) plain += part.Count();
        if (part.moved)
            plain += part.holeFilled ? 1 : 0;
        else
            plain += part.uniform ? 1 : part.bandRows == 0 ? part.Count() : 0;
    }
    // A rectangle whose after bytes another's before bytes hold already (the same size) points at
    // them; -1 when it keeps its own.
    std::vector<int> sharing(step.parts.size(), -1);
    for (std::size_t i = 0; i < step.parts.size(); ++i) {
        const Step::Part& part = step.parts[i];
        if (part.uniform || part.moved) continue;
        for (std::size_t j = 0; j < step.parts.size() && sharing[i] < 0; ++j) {
            const Step::Part& other = step.parts[j];
            if (other.area.width() == part.area.width() &&
                other.area.height() == part.area.height() &&
                SameAsBefore(doc, part.area, other.area))
                sharing[i] = static_cast<int>(j);
        }
        if (sharing[i] >= 0 && part.bandRows == 0) plain -= part.Count();
    }
    step.bytes.reserve(plain);
    const auto readBefore = [&doc](const Rect& band, std::uint8_t* out) {
        doc.CopyIndicesBeforePainting(band, out);
    };
    const auto readAfter = [&picture](const Rect& band, std::uint8_t* out) {
        CopyPart(picture.indexRow(0), WholeOf(picture), out, band, band);
    };
    for (Step::Part& part : step.parts) {
        part.before = step.bytes.size();
        part.beforeBands = step.ends.size();
        AppendRows(step, part, readBefore);
    }
    for (std::size_t i = 0; i < step.parts.size(); ++i) {
        Step::Part& part = step.parts[i];
        if (part.uniform) {
            part.after = step.bytes.size();
            step.bytes.push_back(picture.indexRow(part.area.top)[part.area.left]);
        } else if (part.moved) {
            part.after = step.bytes.size();
            if (part.holeFilled) step.bytes.push_back(*move->hole);
        } else if (sharing[i] >= 0) {
            // The same size, so the same bands.
            const Step::Part& other = step.parts[static_cast<std::size_t>(sharing[i])];
            part.after = other.before;
            part.afterBands = other.beforeBands;
        } else {
            part.after = step.bytes.size();
            part.afterBands = step.ends.size();
            AppendRows(step, part, readAfter);
        }
    }
    // Packed bands grow the storage by doubling and by the bound of each band packed: what it
    // holds beyond a quarter more goes back.
    if (!step.ends.empty() &&
        step.bytes.capacity() > step.bytes.size() + step.bytes.size() / 4 + 4096)
        step.bytes.shrink_to_fit();
    live_ = -1;  // the edit is the history's own: nothing to keep
    doc.SettlePainting();
    NoteLive(doc, top_);
    const ChangeBatch batch(doc);
    for (const Rect& area : areas) doc.Changed(DocumentChanges::OfArea(area));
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
    step.parts.clear();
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
