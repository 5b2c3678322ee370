#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "core/palette_entry.h"
#include "document/undo_history.h"
#include "document/view_port.h"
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

// What the screen shows of the document: the screen picture (the picture at ZoomFactor, from the
// offsets on) with its canvas, the palette panel's picture, and the hooks to the widgets that show
// them. Presenting fills ViewBitmap; with no Port nothing else happens.
struct ScreenState {
    Bitmap ViewBitmap;
    Canvas ViewCanvas{ViewBitmap};
    Bitmap PaletteBitmap;
    int ZoomFactor = 0;
    int ViewOffsetX = 0;
    int ViewOffsetY = 0;
    // The screen's image view, when there is one.
    ViewPort* Port = nullptr;
    // Whether ViewBitmap holds exactly the picture as the last redraw drew it: set by RedrawView,
    // cleared by whatever draws on the view canvas besides (the tools, a selection's outline).
    bool ViewShowsPicture = false;
    // Repaints the palette panel at once; set by the application.
    std::function<void()> PalettePanelRepaint;

    ScreenState() = default;
    ScreenState(const ScreenState&) = delete;
    ScreenState& operator=(const ScreenState&) = delete;
};

// What a picture's file held beside its pixels, kept so that a save gives it back. Each picture
// taken in from a file or made anew sets it whole (ForgetPictureOrigin first).
struct PictureOrigin {
    // A raw import's layout, header, padding and trailing bytes (its `picture` left empty: the
    // pixels are the document's); nothing for any other picture.
    std::optional<RawPicture> RawSource;
    // The palette entry shown as transparent, -1 for none; PNG and GIF keep it.
    int TransparentIndex = -1;
    // A PNG's alpha table when it holds more than one partial alpha (written back whole); empty
    // otherwise.
    std::vector<std::uint8_t> PaletteAlpha;
    // The entries the picture's file had (1 to 256): a shorter palette is written back short.
    int PaletteCount = 256;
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
// Indexed8. The one copy behind CapturePixels and the raw writer.
void CopyIndices(const Bitmap& picture, int width, int height, std::span<std::uint8_t> target);

// The one editing state of the editor: the picture as bare palette indices (Pixels) and as the
// bitmap that is drawn on and shown (WorkBitmap), the palette three times over, the view, and the
// tools. Nothing here knows a widget: the screen is reached through ViewPort and the palette panel
// through a callback the application registers.
//
// The picture's and the palette's copies are private: code outside reads them through the const
// accessors of the same names and changes them only through the operations below, which keep the
// copies in step and count the edit. Tools paint through WorkCanvas, the document's canvas on
// WorkBitmap; the stroke's end (the history's Push) captures the result into Pixels.
//
// Coordinates: picture pixels unless a field says view pixels. With Z = ZoomFactor, picture pixel
// (px, py) is shown as the Z x Z block at (px * Z - ViewOffsetX, py * Z - ViewOffsetY).
class ImageDocument {
    // The picture and the palette, declared first: the canvases below draw on these bitmaps.
    UnsetBytes pixels_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    Bitmap workBitmap_;
    std::array<PaletteEntry, 256> paletteEntries_{};
    Palette paletteColors_{};
    // The edit count and its value at the last load, creation or save.
    std::uint64_t editGeneration_ = 0;
    std::uint64_t savedGeneration_ = 0;
    bool imageSaved_ = false;
    UndoHistory history_;

public:
    ImageDocument();
    ImageDocument(const ImageDocument&) = delete;
    ImageDocument& operator=(const ImageDocument&) = delete;

    // The picture: its indices row by row (ImageWidth a row), its size, and the bitmap drawn on.
    const UnsetBytes& Pixels() const { return pixels_; }
    int ImageWidth() const { return imageWidth_; }
    int ImageHeight() const { return imageHeight_; }
    const Bitmap& WorkBitmap() const { return workBitmap_; }
    // The palette: the entries (panel, colour picking, palette files) and the packed colours
    // (RenderPixels); WorkBitmap's palette holds the same colours.
    const std::array<PaletteEntry, 256>& PaletteEntries() const { return paletteEntries_; }
    const Palette& PaletteColors() const { return paletteColors_; }

    // The canvas the tools paint the picture through.
    Canvas WorkCanvas{workBitmap_};

    // What the screen shows of the document, and the tools' state between events.
    ScreenState Screen;
    ToolState Tools;

    QString ProgramDir;
    QString CurrentFile;

    // Undo and Redo: the edits recorded on this picture.
    UndoHistory& History() { return history_; }
    const UndoHistory& History() const { return history_; }

    // What the picture's file held beside the pixels, kept so that a save gives it back.
    PictureOrigin Origin;
    // Whether the palette in force came from a 6-bit palette file (and is saved so).
    bool PaletteSixBit = false;
    // Forgets the picture's file: no raw layout, no transparent index or alpha table, 256 entries.
    // The palette's 6-bit state belongs to the palette and stays.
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
    void ForgetSaved() { imageSaved_ = false; }

    // The document's own operations. Code outside the document never sets the picture's or the
    // palette's copies one by one: these keep them in step. What differs between callers (the undo
    // history, the saved flag, the canvas colours, presenting) stays with the caller.
    // Each one that replaces the picture or the palette first lets the undo history keep the
    // picture as it was (UndoHistory::KeepBeforeReplace): the history rebuilds its slots from it.

    // Installs colors as the palette everywhere it is kept: PaletteEntries, PaletteColors and
    // WorkBitmap's palette. The picture keeps its indices. Colours are stored with a zero top byte.
    void InstallPalette(const Palette& colors);
    void InstallPalette(const std::array<PaletteEntry, 256>& entries);
    // Replaces the picture by an Indexed8 picture: ImageWidth, ImageHeight, Pixels (its indices),
    // WorkBitmap (a copy) and the palette (InstallPalette of its palette). Nothing is presented.
    void ReplacePicture(const Bitmap& picture);
    // The same, taking the picture's storage as WorkBitmap's: a decoded picture is not copied.
    void ReplacePicture(Bitmap&& picture);
    // Replaces the picture by picture (its size becomes the document's) and Pixels by pixels, the
    // indices the caller has already taken from it (ImageWidth a row): a resize or depth change
    // result. The picture's palette is installed as the document's. Nothing here throws once the
    // history has kept the picture it may need (that copy runs first, before anything changes).
    void InstallPicture(Bitmap&& picture, UnsetBytes&& pixels);
    // Replaces the picture by the bare indices of a raw file, width x height: Pixels takes the
    // bytes as they are (a buffer longer than the picture keeps its tail), WorkBitmap becomes an
    // Indexed8 bitmap of that size with the current palette and is rendered from them.
    void InstallRawPicture(int width, int height, UnsetBytes&& bytes);
    // A blank Indexed8 picture of width x height (the bitmap never negative) with the current
    // palette, every index 0. The caller paints it through WorkCanvas and captures it.
    void StartPicture(int width, int height);
    // WorkBitmap in 8-bit indexed form (a true-colour picture takes the nearest palette entries).
    // Pixels stay as they are: the palette commands render them again afterwards.
    void ConvertToIndexed();
    // Close image: WorkBitmap becomes empty; Pixels and the size stay until the next picture.
    void ClosePicture();
    // Makes palette entry index (0 to 255) the current colour (CurrentColorIndex).
    void ChooseCurrentColor(int index);

    // Paints the index buffer into WorkBitmap through PaletteColors. Moves the indices themselves,
    // so a picture keeps every byte even under a palette with repeated colours. Stays inside the
    // bitmap and the buffer whatever their sizes.
    void RenderPixels(std::span<const std::uint8_t> source);
    // Copies WorkBitmap's indices into target row by row (ImageWidth a row), never past the
    // buffer's end; nothing when WorkBitmap is not Indexed8.
    void CapturePixels(std::span<std::uint8_t> target) const;
    // Pixels := WorkBitmap's indices (after a stroke painted through WorkCanvas).
    void CapturePixels();
    // The same inside area alone (picture pixels, inside both WorkBitmap and the picture's size).
    void CapturePixels(const Rect& area);
    // The picture's indices inside area (picture pixels, inside WorkBitmap, an Indexed8 bitmap of
    // the picture's size) := rows, area.width() bytes a row, in WorkBitmap and Pixels alike. An
    // undo step's restore: it counts no edit of its own.
    void WriteIndices(const Rect& area, const std::uint8_t* rows);

    // ViewBitmap shows WorkBitmap afresh at ZoomFactor, with the selection outline when there is
    // a selection.
    void PresentImage();
    // Draws WorkBitmap into ViewBitmap at factor zoom with the current offsets and sets the bars.
    void RedrawView(int zoom);
    // Draws WorkBitmap's area (picture pixels) into ViewBitmap again, and nothing else: for a
    // change of indices alone, while the view's size, zoom, offsets and palette are what the last
    // RedrawView drew with. The view then shows what RedrawView would show, without a selection
    // outline inside the area.
    void RedrawViewArea(const Rect& area);
    void RefreshPalettePanel();

    // The selection's rectangle in view pixels.
    Rect SelectionViewRect() const;
    // area (picture pixels) magnified by zoom, in view pixels at the current offsets.
    Rect MagnifiedOnView(const Rect& area, int zoom) const;
    // The picture pixel under view point (x, y); division truncates toward zero.
    int ViewToPictureX(int x) const;
    int ViewToPictureY(int y) const;

private:
    // An operation changed the picture or the palette.
    void CountEdit() { ++editGeneration_; }
};

}  // namespace quarn
