#include "document/menu_state.h"

#include "document/image_document.h"

namespace quarn {

MenuState NextMenuState(MenuState s, MenuEvent event) {
    switch (event) {
        case MenuEvent::Start:
            s = MenuState{};
            s.NewImage = s.LoadImage = s.LoadPalette = s.Exit = s.About = true;
            break;
        // Every picture brings its palette, which can then be saved.
        case MenuEvent::PictureLoaded:
            s.SaveImage = s.CloseImage = s.Copy = s.Paste = true;
            s.SavePalette = s.ExportPalette = true;
            s.Resize = s.Resize2 = s.Histogram = s.ChangeDepth = true;
            s.Undo = s.Redo = false;
            break;
        case MenuEvent::PictureCreated:
            s.SaveImage = s.CloseImage = s.SavePalette = s.ExportPalette = true;
            s.Resize = s.Resize2 = s.Histogram = s.ChangeDepth = true;
            s.Undo = s.Redo = false;
            break;
        case MenuEvent::PictureClosed:
            s.SaveImage = s.CloseImage = s.Copy = s.Paste = false;
            s.Resize = s.Resize2 = s.Histogram = s.ChangeDepth = false;
            s.Undo = s.Redo = false;
            break;
        case MenuEvent::ToolStroke:
            s.SaveImage = s.Undo = true;
            break;
        case MenuEvent::PaletteChanged:
            s.SavePalette = s.ExportPalette = true;
            break;
        case MenuEvent::PictureChanged:
            s.SaveImage = true;
            break;
        case MenuEvent::PicturePasted:
            // A paste is an undo step, and it brings a palette that can be saved.
            s.SaveImage = s.SavePalette = s.ExportPalette = s.Undo = true;
            break;
        case MenuEvent::PictureSaved:
            break;
    }
    return s;
}

MenuState AfterHistoryStep(MenuState s, bool restored, bool undoEnabled, bool redoEnabled) {
    if (!restored) return s;
    s.Undo = undoEnabled;
    s.Redo = redoEnabled;
    s.SaveImage = true;
    return s;
}

bool ClosingQuestionNeeded(const ImageDocument& doc) {
    return !doc.WorkBitmap().isEmpty() && doc.HasUnsavedChanges();
}

}  // namespace quarn
