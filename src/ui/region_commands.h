#pragma once

#include <functional>

#include "operations/index_set.h"
#include "tools/region_edits.h"

class QAction;
class QCheckBox;
class QWidget;

namespace quarn {

class CommandRunner;
class ImageDocument;
class ImageView;
class Prompts;
struct MenuState;

// The region commands of the window: Edit > Select all, Select none, Cut and Paste into picture;
// the Picture menu's flips, turns and Crop to selection; the keys of a floating region (the arrows
// move it one pixel, Shift and an arrow eight, Enter places it, Escape drops it or, with nothing
// afloat, selects nothing) and "Leave out the background colour" in the tool options while a
// region floats. The work itself is the document's region edits (tools/region_edits.h); a command
// that reads or writes the picture has the floating region placed first by the runner.
class RegionCommands {
public:
    // What the commands work on, all owned by the window and outliving this controller.
    struct Wiring {
        ImageDocument& doc;
        Prompts& prompts;
        CommandRunner& runner;
        QWidget* window;  // owns the items and the keys; the messages' window
        ImageView* view;
        QWidget* optionsBox;  // where the region's option stands
        // Copy Image (with a selection: the selection) and Delete's clearing, for Cut.
        std::function<void()> copyImage;
        std::function<bool()> deleteSelection;
        // The entries the palette-matching commands never use: pasted colours avoid them too.
        std::function<IndexSet()> neverUsed;
    };
    explicit RegionCommands(Wiring wiring);

    void SelectAllClick();
    void SelectNoneClick();
    void CutClick();
    void PasteIntoPictureClick();
    void ReshapeClick(Reshape how);
    void CropToSelectionClick();
    // The keys of a floating region.
    void MoveRegionKey(int dx, int dy);
    void PlaceRegionKey();
    void EscapeKey();
    void LeaveOutToggled(bool on);

    // Places a floating region: what the runner does before every command on the picture.
    void PlaceFloatingRegion();
    // Whether the clipboard offers a picture (our own form or any image), as last seen: kept
    // from the clipboard's change notices, not asked at every command.
    bool ClipboardHoldsPicture() const { return clipboardPicture_; }
    // The items' and keys' enabled state, and the region's option shown while a region floats.
    void ShowState(const MenuState& state);

    QAction* SelectAll1() const { return selectAll_; }
    QAction* SelectNone1() const { return selectNone_; }
    QAction* Cut1() const { return cut_; }
    QAction* PasteIntoPicture1() const { return pasteInto_; }
    QAction* FlipHorizontal1() const { return flipHorizontal_; }
    QAction* FlipVertical1() const { return flipVertical_; }
    QAction* RotateRight1() const { return rotateRight_; }
    QAction* RotateLeft1() const { return rotateLeft_; }
    QAction* Rotate1801() const { return rotate180_; }
    QAction* CropToSelection1() const { return crop_; }
    QCheckBox* LeaveOutBackground() const { return leaveOut_; }

private:
    // The view shows the selection as it is now (the screen follows no change of the tools).
    void ShowSelection();
    void NoteClipboard();

    Wiring wiring_;
    ImageDocument& doc_;
    bool clipboardPicture_ = false;
    QAction* selectAll_ = nullptr;
    QAction* selectNone_ = nullptr;
    QAction* cut_ = nullptr;
    QAction* pasteInto_ = nullptr;
    QAction* flipHorizontal_ = nullptr;
    QAction* flipVertical_ = nullptr;
    QAction* rotateRight_ = nullptr;
    QAction* rotateLeft_ = nullptr;
    QAction* rotate180_ = nullptr;
    QAction* crop_ = nullptr;
    QAction* moveKey_[8] = {};
    QAction* placeKey_ = nullptr;
    QAction* escapeKey_ = nullptr;
    QCheckBox* leaveOut_ = nullptr;
};

}  // namespace quarn
