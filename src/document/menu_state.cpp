#include "document/menu_state.h"

#include <algorithm>

#include "document/image_document.h"

namespace quarn {

namespace {

// A clean start's palette is all black: there is nothing to save until a palette comes in.
bool HoldsPalette(const ImageDocument& doc) {
    if (!doc.WorkBitmap().isEmpty()) return true;
    const Palette& colors = doc.PaletteColors();
    return std::any_of(colors.begin(), colors.end(),
                       [](PackedColor color) { return (color & 0xFFFFFF) != 0; });
}

}  // namespace

MenuState MenuStateOf(const ImageDocument& doc, bool recentPictures) {
    const bool picture = !doc.WorkBitmap().isEmpty();
    const bool palette = HoldsPalette(doc);
    MenuState s;
    s.NewImage = s.LoadImage = s.LoadPalette = s.Exit = s.About = true;
    s.Save = s.SaveImage = s.CloseImage = s.Copy = s.Paste = picture;
    s.Resize = s.Resize2 = s.Histogram = s.ChangeDepth = picture;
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
