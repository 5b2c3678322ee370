/*
 * Checks which menu items are enabled for a given document, and when closing has to ask about
 * unsaved changes. Documents are brought into a state through their own operations, such as
 * opening a picture, recording an edit or stepping back, and the state derived from them is
 * compared with a table. The first test compares every listed item, so an item wrongly switched on
 * fails just like one left off. The others cover the selection, the clipboard, a floating region
 * and the saved mark.
 */
#include "document/menu_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "document/image_document.h"
#include "document/selection_area.h"

namespace quarn {
namespace {

using S = MenuState;

// Every item, to compare a derived state item by item.
const std::vector<std::pair<const char*, bool S::*>> kItems = {
    {"NewImage", &S::NewImage},
    {"LoadImage", &S::LoadImage},
    {"Save", &S::Save},
    {"SaveImage", &S::SaveImage},
    {"CloseImage", &S::CloseImage},
    {"Recent", &S::Recent},
    {"LoadPalette", &S::LoadPalette},
    {"SavePalette", &S::SavePalette},
    {"Exit", &S::Exit},
    {"ExportPalette", &S::ExportPalette},
    {"Undo", &S::Undo},
    {"Redo", &S::Redo},
    {"Copy", &S::Copy},
    {"Paste", &S::Paste},
    {"Resize", &S::Resize},
    {"Resize2", &S::Resize2},
    {"Histogram", &S::Histogram},
    {"ChangeDepth", &S::ChangeDepth},
    {"About", &S::About},
    {"SelectAll", &S::SelectAll},
    {"SelectNone", &S::SelectNone},
    {"Cut", &S::Cut},
    {"PasteIntoPicture", &S::PasteIntoPicture},
    {"FlipHorizontal", &S::FlipHorizontal},
    {"FlipVertical", &S::FlipVertical},
    {"RotateRight", &S::RotateRight},
    {"RotateLeft", &S::RotateLeft},
    {"Rotate180", &S::Rotate180},
    {"CropToSelection", &S::CropToSelection},
    {"RegionKeys", &S::RegionKeys},
    {"EscapeKey", &S::EscapeKey},
    {"TileGrid", &S::TileGrid},
    {"ShowTileGrid", &S::ShowTileGrid},
};

// Enabled in every row of the table below, even with neither picture nor palette.
const std::vector<bool S::*> kAlways = {&S::NewImage, &S::LoadImage, &S::LoadPalette, &S::Exit,
                                        &S::About};
// On when a picture is open, even under the black start palette, or when a palette of its own is
// installed without one.
const std::vector<bool S::*> kPalette = {&S::SavePalette, &S::ExportPalette};
// On exactly while a picture is open. Cut, CropToSelection, SelectNone and PasteIntoPicture are
// left out because an open picture alone does not enable them.
const std::vector<bool S::*> kPicture = {
    &S::Save,           &S::SaveImage,    &S::CloseImage,  &S::Copy,        &S::Paste,
    &S::Resize,         &S::Resize2,      &S::Histogram,   &S::ChangeDepth, &S::SelectAll,
    &S::FlipHorizontal, &S::FlipVertical, &S::RotateRight, &S::RotateLeft,  &S::Rotate180,
    &S::TileGrid,       &S::ShowTileGrid};

// Concatenates the lists in order. An item named twice would do no harm, since the result is only
// searched for membership.
std::vector<bool S::*> Join(std::initializer_list<std::vector<bool S::*>> parts) {
    std::vector<bool S::*> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Runs from black at entry 0 to white at entry 255, so it differs from the all-black start palette
// that the menu treats as no palette.
Palette GreyPalette() {
    Palette grey{};
    for (int i = 0; i < 256; ++i) grey[static_cast<std::size_t>(i)] = PackColor(i, i, i);
    return grey;
}

// A picture of 16 x 8 under the document's palette, with no history yet.
void OpenPicture(ImageDocument& doc) {
    doc.StartPicture(16, 8);
    // Taken before any edit, so the history starts with nothing to undo or redo.
    doc.History().TakeBase(doc);
    doc.MarkSaved();
}

// One edit recorded as a step of the history, as a command records it.
void RecordEdit(ImageDocument& doc, std::uint8_t index) {
    // The order matters: the step is prepared before the canvas changes and pushed afterwards,
    // with the same rectangle that was filled.
    doc.History().PrepareStep(doc);
    doc.WorkCanvas.setBrushColor(doc.PaletteColors()[index]);
    doc.WorkCanvas.fillRect({0, 0, 4, 4});
    doc.History().Push(doc, {0, 0, 4, 4});
}

// One row of the table: steps runs on a fresh document, and enabled is the complete list of items
// expected to be on.
struct DocumentCase {
    const char* name;
    std::function<void(ImageDocument&)> steps;
    bool recentPictures;
    std::vector<bool S::*> enabled;  // every other item is off
};

// What the user sees for each state of the document: the items derive from it alone, whatever
// happened before.
TEST(MenuState, EveryItemFollowsTheDocument) {
    const DocumentCase cases[] = {
        {"clean start", [](ImageDocument&) {}, false, kAlways},
        {"pictures remembered", [](ImageDocument&) {}, true, Join({kAlways, {&S::Recent}})},
        {"a palette with no picture", [](ImageDocument& doc) { doc.InstallPalette(GreyPalette()); },
         false, Join({kAlways, kPalette})},
        {"a picture under the black start palette", OpenPicture, false,
         Join({kAlways, kPalette, kPicture})},
        {"an edit",
         [](ImageDocument& doc) {
             OpenPicture(doc);
             RecordEdit(doc, 1);
         },
         false, Join({kAlways, kPalette, kPicture, {&S::Undo}})},
        {"the only edit undone",
         [](ImageDocument& doc) {
             OpenPicture(doc);
             RecordEdit(doc, 1);
             // One edit and one step back leave nothing to undo and one step to redo.
             doc.History().StepBack(doc);
         },
         false, Join({kAlways, kPalette, kPicture, {&S::Redo}})},
        {"one of two edits undone",
         [](ImageDocument& doc) {
             OpenPicture(doc);
             RecordEdit(doc, 1);
             RecordEdit(doc, 2);
             // Of two steps, the first can still be undone and the second redone, so both items
             // are on at once.
             doc.History().StepBack(doc);
         },
         false, Join({kAlways, kPalette, kPicture, {&S::Undo, &S::Redo}})},
        {"undone and redone",
         [](ImageDocument& doc) {
             OpenPicture(doc);
             RecordEdit(doc, 1);
             doc.History().StepBack(doc);
             doc.History().StepForward(doc);
         },
         false, Join({kAlways, kPalette, kPicture, {&S::Undo}})},
        {"a new edit after an undo: nothing to redo",
         [](ImageDocument& doc) {
             OpenPicture(doc);
             RecordEdit(doc, 1);
             RecordEdit(doc, 2);
             doc.History().StepBack(doc);
             // Edit 3 replaces the undone edit 2. The history then holds edits 1 and 3, both
             // applied, so Undo is on and Redo off.
             RecordEdit(doc, 3);
         },
         false, Join({kAlways, kPalette, kPicture, {&S::Undo}})},
        {"undone to the start, then the base taken again",
         [](ImageDocument& doc) {
             OpenPicture(doc);
             RecordEdit(doc, 1);
             doc.History().StepBack(doc);
             // Without this call Redo would stay on, as in the case of the only edit undone;
             // taking the base again drops that step as well.
             doc.History().TakeBase(doc);
         },
         false, Join({kAlways, kPalette, kPicture})},
        {"closed under the black start palette",
         [](ImageDocument& doc) {
             OpenPicture(doc);
             doc.ClosePicture();
             // Closing is followed by a new base, so no step of the closed picture remains to be
             // undone.
             doc.History().TakeBase(doc);
         },
         false, kAlways},
        {"closed under a palette of its own",
         [](ImageDocument& doc) {
             // Installed before the picture opens and kept after it closes, which is why the
             // palette items stay on here and go off in the case above.
             doc.InstallPalette(GreyPalette());
             OpenPicture(doc);
             RecordEdit(doc, 1);
             doc.ClosePicture();
             doc.History().TakeBase(doc);
         },
         false, Join({kAlways, kPalette})},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each row, so no history or palette carries over from the row before.
        ImageDocument doc;
        c.steps(doc);
        const MenuState state = MenuStateOf(doc, c.recentPictures);
        for (const auto& [name, item] : kItems) {
            // Items missing from the row's list are expected to be off, so each row checks all of
            // kItems and not only the items it names.
            const bool expected =
                std::find(c.enabled.begin(), c.enabled.end(), item) != c.enabled.end();
            EXPECT_EQ(state.*item, expected) << name;
        }
    }
}

// The region items: Cut and Crop to selection need a selection that covers some of the picture,
// Select none any selection, Paste into picture a picture open and one on the clipboard.
TEST(MenuState, RegionItemsFollowTheSelectionAndTheClipboard) {
    // The first three values after the name set up the document and the clipboard; the last three
    // are the expected states. cut stands for CropToSelection too, and selectNone for EscapeKey.
    struct Case {
        const char* name;
        bool picture;
        Rect selection;
        bool clipboard;
        bool cut, selectNone, pasteInto;
    };
    // The last row's selection starts at 20, 20, beyond the 16 x 8 picture. It covers no pixel, so
    // Cut is off, but it can still be dropped, so SelectNone is on.
    const Case cases[] = {
        {"no picture, a picture on the clipboard", false, {}, true, false, false, false},
        {"a picture, nothing selected", true, {}, false, false, false, false},
        {"a picture on the clipboard", true, {}, true, false, false, true},
        {"a selection", true, {2, 2, 6, 5}, false, true, true, false},
        {"a selection wholly outside", true, {20, 20, 30, 30}, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDocument doc;
        if (c.picture) OpenPicture(doc);
        // A row with an empty rectangle leaves the document without a selection.
        if (!c.selection.isEmpty()) {
            doc.Tools.HasSelection = true;
            // Tools.Selection is filled in the order left, right, top, bottom, so the edges are
            // passed by name.
            doc.Tools.Selection = {c.selection.left, c.selection.right, c.selection.top,
                                   c.selection.bottom};
        }
        // The clipboard is passed in as a plain flag, so the test does not touch the system's
        // clipboard.
        const MenuState state = MenuStateOf(doc, false, c.clipboard);
        EXPECT_EQ(state.Cut, c.cut);
        EXPECT_EQ(state.CropToSelection, c.cut);
        EXPECT_EQ(state.SelectNone, c.selectNone);
        EXPECT_EQ(state.EscapeKey, c.selectNone) << "Escape selects nothing";
        EXPECT_FALSE(state.RegionKeys) << "nothing floats";
        EXPECT_EQ(state.PasteIntoPicture, c.pasteInto);
        // These two need only the open picture, whatever is selected or on the clipboard.
        EXPECT_EQ(state.SelectAll, c.picture);
        EXPECT_EQ(state.RotateRight, c.picture);
    }
    // A floating region: its keys, and Escape drops it.
    ImageDocument doc;
    // Starts again from a new document with no selection, so the items that come on below owe it
    // to the floating region alone.
    OpenPicture(doc);
    FloatingRegion region;
    region.Pixels = Bitmap(2, 2);
    doc.SetFloating(region);
    const MenuState state = MenuStateOf(doc, false, false);
    // Off in every row above, where nothing floats; this is the one case that turns it on.
    EXPECT_TRUE(state.RegionKeys);
    EXPECT_TRUE(state.EscapeKey);
    EXPECT_FALSE(state.Cut) << "the region stands for the selection";
}

// The closing question asks only while a picture is open and has changes since it was last
// loaded, created or saved; an undo after a save is such a change.
TEST(MenuState, ClosingQuestionAsksOnlyAboutUnsavedChangesOfAnOpenPicture) {
    // A single document goes through all the steps, so each check depends on those before it, and
    // the order cannot be changed freely.
    ImageDocument doc;
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "start";
    const Palette grey = GreyPalette();
    doc.InstallPalette(grey);
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "a palette with no picture";

    doc.StartPicture(16, 8);
    doc.MarkSaved();
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "created";
    RecordEdit(doc, 5);
    EXPECT_TRUE(ClosingQuestionNeeded(doc)) << "edited";
    doc.MarkSaved();
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "saved";
    // Called straight after a save, with no edit between, so losing the saved mark must not by
    // itself count as a change.
    doc.ForgetSaved();
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "a save under way or cancelled changes nothing";
    // Asserted, because without a step actually undone the next check would have no change to
    // detect.
    ASSERT_TRUE(doc.History().Undo(doc).restored);
    EXPECT_TRUE(ClosingQuestionNeeded(doc)) << "undone after the save";
    // Clears the change left by the undo, so that only the palette installed next can bring the
    // question back.
    doc.MarkSaved();
    // The same grey palette as at the start is passed again, so installing one over an open
    // picture counts as a change even if the colours are equal.
    doc.InstallPalette(grey);
    EXPECT_TRUE(ClosingQuestionNeeded(doc)) << "the open picture's palette changed";
    // The palette change is still unsaved at this point; closing the picture is what ends the
    // question.
    doc.ClosePicture();
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "closed: nothing left to save";
}

}  // namespace
}  // namespace quarn
