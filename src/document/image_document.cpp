/*
 * Carries out the operations that change an editor's picture, palette, tool state or floating
 * region, and tells the observers what each one touched. An operation that replaces picture or
 * palette runs in a fixed order: the undo history keeps the old state, the new one goes in, the
 * edit is counted, and a change set goes to Changed. Those sets merge in pending_ and are
 * delivered at once, or when the outermost batch ends. Replacing the picture whole also drops the
 * painting backup and the floating region, since both belong to the picture that went.
 */
#include "document/image_document.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

namespace quarn {

// Flags are or-ed and areas grow to their common bounding rectangle: {0,0,4,4} and {10,10,12,12}
// become {0,0,12,12}, so the merged area may cover pixels that neither change touched.
void DocumentChanges::Add(const DocumentChanges& more) {
    picture = picture || more.picture;
    if (!more.area.isEmpty()) {
        area = area.isEmpty()
                   ? more.area
                   : Rect{std::min(area.left, more.area.left), std::min(area.top, more.area.top),
                          std::max(area.right, more.area.right),
                          std::max(area.bottom, more.area.bottom)};
    }
    // A picture change already covers every index, so area stays empty beside it, whichever of the
    // two was added first.
    if (picture) area = {};
    if (more.region) {
        // Each side keeps the bounding rectangle of its own: a far move stays two small areas.
        const auto merge = [](Rect& into, const Rect& r) {
            if (r.isEmpty()) return;
            into = into.isEmpty()
                       ? r
                       : Rect{std::min(into.left, r.left), std::min(into.top, r.top),
                              std::max(into.right, r.right), std::max(into.bottom, r.bottom)};
        };
        // The first region change sets the old place even when it is empty. A region that appears
        // at A and then moves to B in one batch ends with A as its before and the bounds of A and
        // B as its after.
        if (!region)
            regionBefore = more.regionBefore;
        else
            merge(regionBefore, more.regionBefore);
        merge(regionAfter, more.regionAfter);
        region = true;
    }
    palette = palette || more.palette;
    history = history || more.history;
    file = file || more.file;
    tools = tools || more.tools;
}

ImageDocument::ImageDocument() {
    // The canvas holds a pointer to this object's own member, which a copied document would leave
    // pointing into the original.
    WorkCanvas.setGuard(&strokeBackup_);
}

std::array<PaletteEntry, 256> ImageDocument::PaletteEntries() const {
    std::array<PaletteEntry, 256> entries;
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = PaletteEntry::FromColor(picture_.palette()[i]);
    return entries;
}

void ImageDocument::AddObserver(DocumentObserver* observer) {
    observers_.push_back(observer);
}

void ImageDocument::RemoveObserver(DocumentObserver* observer) {
    std::erase(observers_, observer);
}

// Outside a batch the depth is 0, so the set just gathered is delivered before this returns.
void ImageDocument::Changed(const DocumentChanges& changes) {
    pending_.Add(changes);
    if (batchDepth_ == 0) EndChanges();
}

// Serves both as the end of a batch and as the delivery for Changed, which calls it at depth 0,
// where nothing is counted down. With two nested batches the inner end takes the depth from 2 to 1
// and returns; the outer end reaches 0 and tells.
void ImageDocument::EndChanges() {
    if (batchDepth_ > 0) --batchDepth_;
    if (batchDepth_ > 0 || pending_.IsEmpty()) return;
    const DocumentChanges told = pending_;
    // Emptied before anyone is told, so a change an observer makes in its turn starts a new set
    // instead of repeating this one.
    pending_ = {};
    // An observer may remove itself or another while it is told: tell a copy of the list.
    const std::vector<DocumentObserver*> observers = observers_;
    // The live list is asked again before each call, because an observer removed by an earlier one
    // may already be destroyed.
    for (DocumentObserver* observer : observers)
        if (std::find(observers_.begin(), observers_.end(), observer) != observers_.end())
            observer->DocumentChanged(told);
}

// Unsaved changes are a difference between two counts: edits at 5 against 4 saved means unsaved,
// and this makes both 5. The edit count only rises, so undoing back to the saved picture still
// reads as changed.
void ImageDocument::MarkSaved() {
    savedGeneration_ = editGeneration_;
    imageSaved_ = true;
    Changed(DocumentChanges::OfHistory());
}

void ImageDocument::MarkEdited() {
    CountEdit();
    imageSaved_ = false;
    Changed(DocumentChanges::OfHistory());
}

// Leaves the edit counts alone and tells no observer.
void ImageDocument::ForgetSaved() {
    imageSaved_ = false;
}

void ImageDocument::ForgetPictureOrigin() {
    Origin = {};
    // What a picture's file said of its palette goes with the file; the 6-bit state came from the
    // palette's own file and stays.
    PaletteExtent info;
    info.sixBit = PaletteSixBit();
    // Facts that are already the default are left alone, as SetPaletteInfo would keep an undo
    // state and count an edit for nothing.
    if (!(info == PaletteInfo())) SetPaletteInfo(std::move(info));
}

void ImageDocument::PictureReplaced() {
    strokeBackup_.Clear();
    // The region floated over the picture that went; the whole picture is shown again anyway.
    floating_.reset();
    CountEdit();
    Changed(DocumentChanges::OfPicture());
}

// The indices stay, so this does not go through PictureReplaced: a floating region survives and is
// given the same colours.
void ImageDocument::InstallPalette(const Palette& colors) {
    history_.KeepBeforeReplace(*this);
    Palette stored;
    for (std::size_t i = 0; i < colors.size(); ++i) stored[i] = colors[i] & 0xFFFFFF;
    picture_.setPalette(stored);
    if (floating_) floating_->Pixels.setPalette(stored);
    CountEdit();
    Changed(DocumentChanges::OfPalette());
}

void ImageDocument::InstallPalette(const std::array<PaletteEntry, 256>& entries) {
    Palette colors;
    for (std::size_t i = 0; i < entries.size(); ++i) colors[i] = entries[i].Color;
    InstallPalette(colors);
}

void ImageDocument::SetPaletteInfo(PaletteExtent info) {
    history_.KeepBeforeReplace(*this);
    picture_.setPaletteExtent(std::move(info));
    CountEdit();
    Changed(DocumentChanges::OfPalette());
}

void ImageDocument::ReplacePicture(const Bitmap& picture) {
    ReplacePicture(Bitmap(picture));
}

// The size comparison must come before the move, while picture_ still has the old dimensions.
void ImageDocument::ReplacePicture(Bitmap&& picture) {
    history_.KeepBeforeReplace(*this);
    // A raw file's trailing bytes belong to a picture of its size (an undo across a load brings
    // back another picture).
    if (picture.width() != picture_.width() || picture.height() != picture_.height())
        Origin.RawTail.clear();
    picture_ = std::move(picture);
    Palette stored = picture_.palette();
    for (PackedColor& color : stored) color &= 0xFFFFFF;
    picture_.setPalette(stored);
    PictureReplaced();
}

void ImageDocument::InstallPicture(Bitmap&& picture) {
    history_.KeepBeforeReplace(*this);
    if (picture.width() != picture_.width() || picture.height() != picture_.height())
        Origin.RawTail.clear();
    // The facts are taken out first because the assignment below overwrites them with those of the
    // incoming bitmap.
    PaletteExtent info = picture_.paletteExtent();
    picture_ = std::move(picture);
    picture_.setPaletteExtent(std::move(info));
    PictureReplaced();
}

void ImageDocument::InstallRawPicture(int width, int height, UnsetBytes&& bytes) {
    history_.KeepBeforeReplace(*this);
    // Clamped before the cast: a negative int turned into size_t would become a huge area.
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t area = static_cast<std::size_t>(width) * height;
    if (bytes.size() > area) {
        // For a 4 x 3 picture with 14 bytes, the area is 12 and the last 2 bytes become the tail.
        Origin.RawTail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(area), bytes.end());
    } else {
        Origin.RawTail.clear();
        // Rows past a short buffer's end are 0.
        const std::size_t had = bytes.size();
        bytes.resize(area);
        // Filled explicitly, so the result does not depend on what resize leaves in the added
        // bytes. With 10 bytes for an area of 12, bytes 10 and 11 are set.
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(had), bytes.end(), 0);
    }
    picture_.adoptIndices(width, height, std::move(bytes));
    PictureReplaced();
}

void ImageDocument::StartPicture(int width, int height) {
    history_.KeepBeforeReplace(*this);
    width = std::max(width, 0);
    height = std::max(height, 0);
    UnsetBytes blank(static_cast<std::size_t>(width) * height, 0);
    picture_.adoptIndices(width, height, std::move(blank));
    PictureReplaced();
}

void ImageDocument::ConvertToIndexed() {
    // An indexed picture returns here with no undo state, no counted edit and its floating region
    // still in place.
    if (picture_.isIndexed()) return;
    history_.KeepBeforeReplace(*this);
    picture_.setFormat(PixelFormat::Indexed8);
    PictureReplaced();
}

void ImageDocument::ClosePicture() {
    history_.KeepBeforeReplace(*this);
    picture_.setSize(0, 0);
    PictureReplaced();
}

void ImageDocument::ChooseCurrentColor(int index) {
    // The mask wraps instead of clamping: 256 selects entry 0 and -1 selects 255.
    Tools.CurrentColorIndex = index & 0xFF;
    ToolsChanged();
}

void ImageDocument::ToolsChanged() {
    Changed(DocumentChanges::OfTools());
}

namespace {

// An empty rectangle is skipped, since merging its zero corners would stretch the result to the
// picture's origin.
Rect Bounding(const Rect& a, const Rect& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

// Old place and old hole are read before the assignment destroys the region they come from.
void ImageDocument::SetFloating(std::optional<FloatingRegion> region) {
    const Rect before = floating_ ? floating_->Area() : Rect{};
    const Rect holeBefore = floating_ ? floating_->Hole() : Rect{};
    floating_ = std::move(region);
    if (floating_) floating_->Pixels.setPalette(picture_.palette());
    const Rect after = floating_ ? floating_->Area() : Rect{};
    const Rect holeAfter = floating_ ? floating_->Hole() : Rect{};
    DocumentChanges changes = DocumentChanges::OfRegion(before, after);
    // The picture shows differently only where a hole came or went; an unchanged hole needs no
    // repaint.
    if (!(holeBefore == holeAfter)) changes.area = Bounding(holeBefore, holeAfter);
    Changed(changes);
}

// The hole is tied to Source, not to X and Y, so a move reports only the region's two places.
void ImageDocument::MoveFloating(int dx, int dy) {
    if (!floating_ || (dx == 0 && dy == 0)) return;
    const Rect before = floating_->Area();
    floating_->X += dx;
    floating_->Y += dy;
    Changed(DocumentChanges::OfRegion(before, floating_->Area()));
}

// The backup must hold the old indices before paint overwrites them, so paint may write only
// inside area; anything outside would be missing from the before-image. No edit is counted here.
void ImageDocument::PaintArea(const Rect& area, const std::function<Rect(Bitmap&)>& paint) {
    const Rect inside{std::max(area.left, 0), std::max(area.top, 0),
                      std::min(area.right, picture_.width()),
                      std::min(area.bottom, picture_.height())};
    if (!inside.isEmpty()) strokeBackup_.aboutToPaint(inside);
    const Rect written = paint(picture_);
    if (!written.isEmpty()) Changed(DocumentChanges::OfArea(written));
}

void CopyIndices(const Bitmap& picture, int width, int height, std::span<std::uint8_t> target) {
    if (width <= 0 || height <= 0 || !picture.isIndexed()) return;
    const int columns = std::min(width, picture.width());
    const std::size_t stride = static_cast<std::size_t>(width);
    for (int y = 0; y < std::min(height, picture.height()); ++y) {
        // Rows are spaced by width even when the picture is narrower, and the bytes beyond its
        // columns keep their values. With width 8 and a 20-byte target, rows start at 0, 8 and 16;
        // the third gets at most 4 bytes and a fourth would start at 24, which ends the loop.
        const std::size_t start = y * stride;
        if (start >= target.size()) break;
        const std::size_t count = std::min<std::size_t>(columns, target.size() - start);
        std::memcpy(target.data() + start, picture.indexRow(y), count);
    }
}

// The area is not clipped, so the caller must pass one that lies inside the picture. Source rows
// are packed: with top 5 and width 3, row 7 is read from offset 6.
void ImageDocument::WriteIndices(const Rect& area, const std::uint8_t* rows) {
    const std::size_t count = static_cast<std::size_t>(area.width());
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(y - area.top) * count;
        std::memcpy(picture_.indexRow(y) + area.left, row, count);
    }
    Changed(DocumentChanges::OfArea(area));
}

void ImageDocument::CopyIndicesBeforePainting(const Rect& area, std::uint8_t* out) const {
    strokeBackup_.CopyBefore(area, out);
}

}  // namespace quarn
