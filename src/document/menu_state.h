#pragma once

namespace quarn {

class ImageDocument;

// Which menu items are enabled, with no widget. Nothing remembers it: the window derives it from
// the document after every command (MenuStateOf) and shows it on its actions.
struct MenuState {
    // File menu ("Load image" also enables "Import raw picture...").
    bool NewImage = false;
    bool LoadImage = false;
    bool Save = false;
    bool SaveImage = false;
    bool CloseImage = false;
    bool Recent = false;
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
    bool SelectAll = false;
    bool SelectNone = false;
    bool Cut = false;
    bool PasteIntoPicture = false;
    // Picture menu.
    bool Resize = false;
    bool Resize2 = false;
    bool Histogram = false;
    bool ChangeDepth = false;
    bool FlipHorizontal = false;
    bool FlipVertical = false;
    bool RotateRight = false;
    bool RotateLeft = false;
    bool Rotate180 = false;
    bool CropToSelection = false;
    // View menu: "Tile grid..." and "Show tile grid".
    bool TileGrid = false;
    bool ShowTileGrid = false;
    // Help menu.
    bool About = false;
    // The keys of a floating region: the arrows and Enter; Escape, which drops the region or, with
    // none afloat, selects nothing.
    bool RegionKeys = false;
    bool EscapeKey = false;

    friend bool operator==(const MenuState&, const MenuState&) = default;
};

// Every item's enabled state for the document as it is now:
//  - New image, Load image, Load palette, Exit and About: always;
//  - Save, Save image, Close image, Copy Image, Paste Image, Select all, the flips and turns and
//  the rest of the Picture menu: while an indexed picture is open (every picture the editor holds
//  is);
//  - both items of the View menu: while a picture is open (the grid lies over a picture);
//  - Cut and Crop to selection: while a selection covers some of the picture; Select none: while
//  there is a selection;
//  - Paste into picture: while a picture is open and clipboardPicture (the clipboard offers a
//  picture; not the document's to know);
//  - Undo and Redo: exactly while the history has a step to undo or to redo;
//  - both Save palette items: while the editor holds a palette, that is a picture is open or the
//    palette in force is not the all-black one of a clean start;
//  - the arrows and Enter: while a region floats; Escape: while a region floats or there is a
//  selection;
//  - Recent: while recentPictures (the window remembers pictures; not the document's to know).
// A pure function: the same document and flag give the same state.
MenuState MenuStateOf(const ImageDocument& doc, bool recentPictures, bool clipboardPicture = false);

// Whether closing the window, or replacing or closing the picture, asks first: while a picture
// is open and has changes since it was last loaded, created or saved (HasUnsavedChanges; an undo
// is a change too, even one back to the saved picture). A palette changed with no picture open
// asks nothing: Save image has nothing to save.
bool ClosingQuestionNeeded(const ImageDocument& doc);

}  // namespace quarn
