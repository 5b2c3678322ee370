#include "document/undo_history.h"

#include <utility>

#include "document/current_color.h"
#include "document/image_document.h"

namespace quarn {

namespace {

constexpr int kNewestSlot = ImageDocument::kUndoSlots - 1;

// slot := the picture as it is now. Copy-assignment keeps the slot's storage when it is large
// enough, so a push costs one copy of the indices. A true-colour picture is kept as the indices of
// its nearest palette entries: every snapshot is Indexed8.
void StoreSnapshot(Bitmap& slot, const Bitmap& picture) {
    slot = picture;
    if (!slot.isIndexed()) slot.setFormat(PixelFormat::Indexed8);
}

// The picture := slot: size, indices and palette, with Pixels and the palette copies following.
// The document takes the snapshot's size, so a snapshot taken before a size change is restored
// whole and nothing is read or written outside either bitmap or Pixels.
void RestoreSnapshot(ImageDocument& doc, const Bitmap& slot) {
    doc.ReplacePicture(slot);
    doc.MarkEdited();
}

}  // namespace

void TakeBaseSnapshot(ImageDocument& doc) {
    StoreSnapshot(doc.UndoHistory[0], doc.WorkBitmap());
    doc.UndoTop = 0;
    doc.UndoNewest = 0;
}

void ShiftFullHistory(ImageDocument& doc) {
    if (doc.UndoTop != kNewestSlot) return;
    // Swapping moves each snapshot down without copying its pixels; the oldest one ends in the top
    // slot, whose storage is then reused for a copy of the slot below it.
    for (int i = 1; i <= kNewestSlot; ++i) std::swap(doc.UndoHistory[i - 1], doc.UndoHistory[i]);
    doc.UndoHistory[kNewestSlot] = doc.UndoHistory[kNewestSlot - 1];
    doc.UndoTop = kNewestSlot - 1;
}

void PushSnapshot(ImageDocument& doc) {
    if (doc.UndoTop < kNewestSlot) ++doc.UndoTop;
    StoreSnapshot(doc.UndoHistory[static_cast<std::size_t>(doc.UndoTop)], doc.WorkBitmap());
    doc.UndoNewest = doc.UndoTop;
    doc.MarkEdited();
    if (doc.WorkBitmap().width() != 0) doc.CapturePixels();
}

HistoryStep UndoSnapshot(ImageDocument& doc) {
    HistoryStep step;
    if (doc.UndoTop > 0) {
        --doc.UndoTop;
        RestoreSnapshot(doc, doc.UndoHistory[static_cast<std::size_t>(doc.UndoTop)]);
        doc.RefreshPalettePanel();
        doc.RedrawView(doc.Screen.ZoomFactor);
        step = {true, doc.UndoTop > 0, true};
    }
    ApplyCurrentColor(doc);
    return step;
}

HistoryStep RedoSnapshot(ImageDocument& doc) {
    HistoryStep step;
    if (doc.UndoTop < doc.UndoNewest) {
        ++doc.UndoTop;
        RestoreSnapshot(doc, doc.UndoHistory[static_cast<std::size_t>(doc.UndoTop)]);
        doc.PresentImage();
        doc.RefreshPalettePanel();
        doc.RedrawView(doc.Screen.ZoomFactor);
        step = {true, true, doc.UndoTop < doc.UndoNewest};
    }
    ApplyCurrentColor(doc);
    return step;
}

void ResetUndoHistory(ImageDocument& doc) {
    doc.UndoTop = 0;
}

}  // namespace quarn
