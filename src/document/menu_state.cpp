/*
 * Derives which commands are enabled from the document and two flags the caller supplies. Whether
 * a picture is open decides a good part of them, a narrower test for an indexed picture governs
 * the region commands, and selection, floating region and history are asked of the document.
 * Nothing is stored, so a result describes only the moment of the call.
 */
#include "document/menu_state.h"

#include <algorithm>

#include "document/image_document.h"
#include "document/selection_area.h"

namespace quarn {

namespace {

// A clean start's palette is all black: there is nothing to save until a palette comes in.
bool HoldsPalette(const ImageDocument& doc) {
    if (!doc.WorkBitmap().isEmpty()) return true;
    const Palette& colors = doc.PaletteColors();
    // The mask drops the top byte, so 0xFF000000 still counts as black while 0x000001 does not.
    return std::any_of(colors.begin(), colors.end(),
                       [](PackedColor color) { return (color & 0xFFFFFF) != 0; });
}

}  // namespace

MenuState MenuStateOf(const ImageDocument& doc, bool recentPictures, bool clipboardPicture) {
    const bool picture = !doc.WorkBitmap().isEmpty();
    const bool palette = HoldsPalette(doc);
    MenuState s;
    s.NewImage = s.LoadImage = s.LoadPalette = s.Exit = s.About = true;
    s.Save = s.SaveImage = s.CloseImage = s.Copy = s.Paste = picture;
    s.Resize = s.Resize2 = s.Histogram = s.ChangeDepth = picture;
    s.TileGrid = s.ShowTileGrid = picture;
    // The region work moves indices: it needs an indexed picture.
    const bool indexed = picture && doc.WorkBitmap().isIndexed();
    s.SelectAll = indexed;
    s.FlipHorizontal = s.FlipVertical = s.RotateRight = s.RotateLeft = s.Rotate180 = indexed;
    s.SelectNone = doc.Tools.HasSelection;
    // HasSelection alone is not enough here: a selection whose area is empty leaves Cut off
    // although SelectNone stays on.
    s.Cut = s.CropToSelection = indexed && !SelectedArea(doc).isEmpty();
    s.PasteIntoPicture = indexed && clipboardPicture;
    s.RegionKeys = doc.Floating().has_value();
    s.EscapeKey = s.RegionKeys || doc.Tools.HasSelection;
    s.SavePalette = s.ExportPalette = palette;
    s.Undo = doc.History().CanUndo();
    s.Redo = doc.History().CanRedo();
    s.Recent = recentPictures;
    return s;
}

bool ClosingQuestionNeeded(const ImageDocument& doc) {
    return !doc.WorkBitmap().isEmpty() && doc.HasUnsavedChanges();
}

}  // namespace quarn
