#pragma once

namespace quarn {

class ImageDocument;

// Which menu items and commands are enabled, with no widget: the window shows this state on its
// actions (one function pushes every item) and commands change it through the rule below.
struct MenuState {
    // File menu.
    bool NewImage = false;
    bool LoadImage = false;
    bool SaveImage = false;
    bool CloseImage = false;
    bool LoadPalette = false;
    bool SavePalette = false;
    bool Exit = false;
    // The palette panel's pop-up menu: "Save palette" there.
    bool ExportPalette = false;
    // Edit menu.
    bool Undo = false;
    bool Redo = false;
    bool Copy = false;
    bool Paste = false;
    // Picture menu.
    bool Resize = false;
    bool Resize2 = false;
    bool Histogram = false;
    bool ChangeDepth = false;
    // Help menu.
    bool About = false;

    friend bool operator==(const MenuState&, const MenuState&) = default;
};

// Moments of the enabling rule; each row sets the items it names and leaves the others alone.
enum class MenuEvent {
    Start,           // the window is created
    PictureLoaded,   // Load image (or a drop, a paste of a file) whose reader succeeded
    PictureCreated,  // New image closed with Create
    PictureClosed,   // Close image
    ToolStroke,      // a tool stroke, the Delete key or a picture command recorded an undo step
    PaletteChanged,  // a palette command that replaced the palette
    PictureChanged,  // a picture command or the Delete key changed the picture: it can be saved
    PicturePasted,   // Paste Image replaced the picture, with its own palette
    PictureSaved,    // Save image succeeded: no item changes (the title loses its modified mark)
};

// The state after event: a pure function of the state before and the event.
MenuState NextMenuState(MenuState state, MenuEvent event);

// The state after an Undo or Redo that restored a snapshot: "Undo" and "Redo" as the history
// says, and "Save image" on. Nothing changes when the step restored nothing.
MenuState AfterHistoryStep(MenuState state, bool restored, bool undoEnabled, bool redoEnabled);

// Whether closing the window, or replacing or closing the picture, asks first: while a picture
// is open and has changes since it was last loaded, created or saved (HasUnsavedChanges; an undo
// is a change too, even one back to the saved picture). A palette changed with no picture open
// asks nothing: Save image has nothing to save.
bool ClosingQuestionNeeded(const ImageDocument& doc);

}  // namespace quarn
