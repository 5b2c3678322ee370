#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/palette_entry.h"
#include "document/document_observer.h"
#include "document/floating_region.h"
#include "document/stroke_backup.h"
#include "document/undo_history.h"
#include "formats/picture_codecs.h"
#include "formats/raw_layout.h"
#include "raster/canvas.h"

namespace quarn {

// The selection rectangle in picture pixels, corners as pressed and released (not put in order).
struct SelectionRect {
    int X1 = 0;
    int X2 = 0;
    int Y1 = 0;
    int Y2 = 0;
};

// What a picture's file held beside its pixels and palette, kept so that a save gives it back.
// Each picture taken in from a file or made anew sets it whole (ForgetPictureOrigin first). What
// the file said of the palette (entry count, transparent index, alpha table, 6-bit) belongs to the
// palette and lives with it (ImageDocument::PaletteInfo).
struct PictureOrigin {
    // A raw import's layout, header, padding and trailing bytes (its `picture` left empty: the
    // pixels are the document's); nothing for any other picture.
    std::optional<RawPicture> RawSource;
    // The bytes a raw file of the size table held after the picture's rows (a 131884-byte file's
    // last 812), written back by a raw save of a picture of the same size.
    std::vector<std::uint8_t> RawTail;
};

// The drawing state the tools keep between pointer events: the colours, the pen, the selection and
// the press under way. Both colours are palette entries; their colours are read from the palette
// when needed (document/current_color.h).
struct ToolState {
    // The entry the tools draw with.
    int CurrentColorIndex = 0;
    // The entry the Delete key clears to, once New image has filled a picture with it; until
    // then the entry nearest to black.
    std::optional<int> BackgroundIndex;
    int PenSize = 0;
    int ShapeFillMode = 0;
    SelectionRect Selection;
    bool HasSelection = false;
    // The mouse button held since the press on the picture (0: none), and where it went down.
    int PressedButton = 0;
    int AnchorX = 0;
    int AnchorY = 0;
};

// Copies picture's indices into target row by row, width a row, for the top-left width x height
// of the picture; never past the buffer's end or the picture's; nothing when picture is not
// Indexed8.
void CopyIndices(const Bitmap& picture, int width, int height, std::span<std::uint8_t> target);

// The indices of an Indexed8 picture as one read-only run of bytes, row after row (the picture's
// width a row); empty for a true-colour picture or none. A view: it follows the picture it was
// taken from and must not outlive it.
class IndexView {
public:
    IndexView() = default;
    explicit IndexView(const Bitmap& picture)
        : data_(picture.isIndexed() && !picture.isEmpty() ? picture.indexRow(0) : nullptr),
          size_(data_ ? static_cast<std::size_t>(picture.width()) * picture.height() : 0) {}

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::uint8_t* begin() const { return data_; }
    const std::uint8_t* end() const { return data_ + size_; }
    std::uint8_t operator[](std::size_t i) const { return data_[i]; }
    operator std::span<const std::uint8_t>() const { return {data_, size_}; }
    // A copy of the indices, for whoever must keep them as they are now.
    operator UnsetBytes() const { return UnsetBytes(begin(), end()); }

    template <typename Bytes>
    friend bool operator==(const IndexView& view, const Bytes& bytes) requires requires {
        bytes.begin();
        bytes.end();
    }
    { return std::equal(view.begin(), view.end(), bytes.begin(), bytes.end()); }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// The one editing state of the editor: the picture, held once (an Indexed8 bitmap of palette
// indices while it is indexed, a true-colour bitmap after the commands that make it so), its
// palette with what the palette's file said of it, the tools' state, the undo history and the file
// the picture belongs to. Nothing here knows a widget or the screen: whatever shows the document
// observes it (AddObserver) and hears of every change after it is made.
//
// The picture and the palette are private: code outside reads them through the const accessors and
// changes them only through the operations below, which count the edit and tell the observers.
// Tools paint through WorkCanvas, the document's canvas on the picture; the stroke's end (the
// history's Push) records what changed and tells the observers.
//
// Coordinates: picture pixels.
class ImageDocument {
    Bitmap picture_;
    // The picture's indices as they were before the painting under way (the canvas's guard).
    StrokeBackup strokeBackup_{picture_};
    // The edit count and its value at the last load, creation or save.
    std::uint64_t editGeneration_ = 0;
    std::uint64_t savedGeneration_ = 0;
    bool imageSaved_ = false;
    UndoHistory history_;
    std::vector<DocumentObserver*> observers_;
    // Changes made inside a batch (BeginChanges), told when the outermost batch ends.
    int batchDepth_ = 0;
    DocumentChanges pending_;
    std::optional<FloatingRegion> floating_;

public:
    ImageDocument();
    ImageDocument(const ImageDocument&) = delete;
    ImageDocument& operator=(const ImageDocument&) = delete;

    // The picture: the one bitmap that is drawn on, shown and saved, and its size.
    const Bitmap& WorkBitmap() const { return picture_; }
    int ImageWidth() const { return picture_.width(); }
    int ImageHeight() const { return picture_.height(); }
    // The picture's indices while it is Indexed8 (empty otherwise).
    IndexView Pixels() const { return IndexView(picture_); }
    // The palette: the packed colours (0x00BBGGRR) and the same as entries with components.
    const Palette& PaletteColors() const { return picture_.palette(); }
    std::array<PaletteEntry, 256> PaletteEntries() const;
    PaletteEntry PaletteEntryAt(int index) const {
        return PaletteEntry::FromColor(picture_.palette()[static_cast<std::size_t>(index & 0xFF)]);
    }
    // What the palette's file said of it beyond the colours: entry count, transparent index, alpha
    // table, and whether it came from a 6-bit palette file (and is saved so).
    const PaletteExtent& PaletteInfo() const { return picture_.paletteExtent(); }
    int TransparentIndex() const { return PaletteInfo().transparentIndex; }
    bool PaletteSixBit() const { return PaletteInfo().sixBit; }

    // The canvas the tools paint the picture through.
    Canvas WorkCanvas{picture_};

    // The tools' state between events.
    ToolState Tools;

    std::string ProgramDir;
    // The file the picture was last read from or written to, and the format it was read or written
    // in ("Save" writes it back so); empty and nothing for a picture with no file yet.
    std::string CurrentFile;
    std::optional<PictureFormat> CurrentFormat;

    // Undo and Redo: the edits recorded on this picture.
    UndoHistory& History() { return history_; }
    const UndoHistory& History() const { return history_; }

    // What the picture's file held beside the pixels, kept so that a save gives it back.
    PictureOrigin Origin;
    // Forgets the picture's file: no raw layout and no trailing bytes, and nothing of what its file
    // said of the palette (256 entries, no transparent index, no alpha table). The 6-bit state came
    // from the palette's own file and stays.
    void ForgetPictureOrigin();

    // Whether the picture is saved, as the file commands keep it: set by a load, a creation or a
    // save; cleared by an edit (MarkEdited). The closing question reads it.
    bool ImageSaved() const { return imageSaved_; }
    // Whether the picture or the palette has changed since the last load, creation or save: every
    // operation that changes either counts as an edit.
    bool HasUnsavedChanges() const { return editGeneration_ != savedGeneration_; }
    std::uint64_t EditGeneration() const { return editGeneration_; }
    // The picture was loaded, created or saved: nothing is unsaved any more.
    void MarkSaved();
    // The picture was changed by an edit the user made (a tool stroke, an undo step, a picture
    // command): it counts as a change, and the picture is no longer saved.
    void MarkEdited();
    // A save is under way: the picture counts as saved only once it succeeds. Not an edit.
    void ForgetSaved();

    // Observers hear of every change after it is made (in the order they were added). An
    // observer must outlive the document or be removed first.
    void AddObserver(DocumentObserver* observer);
    void RemoveObserver(DocumentObserver* observer);
    // Changes of the document to be told to its observers. Inside a batch (BeginChanges ..
    // EndChanges, nested freely; a ChangeBatch below pairs them) they gather and are told once,
    // when the outermost batch ends.
    void Changed(const DocumentChanges& changes);
    void BeginChanges() { ++batchDepth_; }
    void EndChanges();

    // The document's own operations. Each one that replaces the picture or the palette first lets
    // the undo history keep the picture as it was (UndoHistory::KeepBeforeReplace). Each counts
    // as a change of the picture or palette (EditGeneration) and tells the observers.

    // The palette's colours := colors (stored with a zero top byte); the picture keeps its
    // indices and the palette its facts (PaletteInfo).
    void InstallPalette(const Palette& colors);
    void InstallPalette(const std::array<PaletteEntry, 256>& entries);
    // The palette's facts := info (a palette file read, the transparent index set or cleared).
    void SetPaletteInfo(PaletteExtent info);
    // Replaces the picture by picture, in whatever format it comes: its palette and the palette's
    // facts become the document's (a picture read from a file brings its own).
    void ReplacePicture(const Bitmap& picture);
    void ReplacePicture(Bitmap&& picture);
    // Replaces the picture's pixels and size by picture's (a resize, a depth change): its palette's
    // colours become the document's, the palette's facts stay. The trailing bytes of a raw file
    // are kept only while the size stays. Nothing here throws once the history has kept the
    // picture it may need.
    void InstallPicture(Bitmap&& picture);
    // Replaces the picture by the bare indices of a raw file, width x height, under the current
    // palette: the bytes become the picture's storage; bytes past the picture's are kept as the
    // raw file's trailing bytes (Origin.RawTail), pixels a short buffer does not reach are 0.
    void InstallRawPicture(int width, int height, UnsetBytes&& bytes);
    // A blank Indexed8 picture of width x height (never negative) with the current palette, every
    // index 0. The caller paints it through WorkCanvas.
    void StartPicture(int width, int height);
    // The picture in 8-bit indexed form (a true-colour picture takes the nearest palette entries).
    void ConvertToIndexed();
    // Close image: the picture becomes empty; the palette stays.
    void ClosePicture();
    // Makes palette entry index (0 to 255) the current colour (CurrentColorIndex).
    void ChooseCurrentColor(int index);
    // The tools' state changed (the selection, the current colour): the observers are told.
    void ToolsChanged();

    // The floating region over the picture, when one floats: the picture is unchanged under it
    // until whoever places it writes it in. It belongs to the picture: a picture replaced whole
    // drops it, a new palette is its palette too.
    const std::optional<FloatingRegion>& Floating() const { return floating_; }
    // The floating region := region (none: it goes). The observers hear where it stood and where
    // it stands, and of a hole that appeared or went.
    void SetFloating(std::optional<FloatingRegion> region);
    // The floating region moves by (dx, dy) picture pixels; nothing when none floats.
    void MoveFloating(int dx, int dy);

    // Runs paint on the picture for an edit inside area alone (picture pixels, clipped to the
    // picture): the before-image of the painting keeps area first, as a canvas's drawing does, and
    // the observers hear of the area paint returns (what it wrote). For the operations that write
    // indices without a canvas (a region placed).
    void PaintArea(const Rect& area, const std::function<Rect(Bitmap&)>& paint);

    // The picture's indices inside area (picture pixels, inside an Indexed8 picture) := rows,
    // area.width() bytes a row. An undo step's restore: it counts no edit of its own.
    void WriteIndices(const Rect& area, const std::uint8_t* rows);
    // The indices of area (inside the Indexed8 picture) as they were before the painting under
    // way, area.width() bytes a row: what the picture was at the last recorded step.
    void CopyIndicesBeforePainting(const Rect& area, std::uint8_t* out) const;
    // What is being painted now is part of the picture as it is (a step was recorded, or the
    // picture is taken as it is).
    void SettlePainting() { strokeBackup_.Clear(); }
    // The bytes the before-image of the painting under way takes.
    std::size_t PaintingBackupBytes() const { return strokeBackup_.HeldBytes(); }

private:
    // An operation changed the picture or the palette.
    void CountEdit() { ++editGeneration_; }
    // The picture was replaced whole (size, format or every pixel): the painting under way
    // belongs to the picture that went.
    void PictureReplaced();
};

// A batch of the document's changes for as long as it lives (BeginChanges .. EndChanges): its
// observers are told once, at the end of the outermost batch, also when an operation inside it
// throws, so that no failed operation leaves the document silent for good.
class ChangeBatch {
public:
    explicit ChangeBatch(ImageDocument& doc) : doc_(doc), exceptions_(std::uncaught_exceptions()) {
        doc_.BeginChanges();
    }
    ~ChangeBatch() noexcept(false) {
        if (std::uncaught_exceptions() == exceptions_) {
            doc_.EndChanges();
            return;
        }
        // Unwinding already: the error under way is the one the user is shown.
        try {
            doc_.EndChanges();
        } catch (...) {
        }
    }
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;

private:
    ImageDocument& doc_;
    int exceptions_;
};

}  // namespace quarn
