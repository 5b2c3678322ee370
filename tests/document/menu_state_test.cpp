#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document/image_document.h"
#include "document/menu_state.h"

namespace quarn {
namespace {

// Every item on (or off), so a row's "left alone" shows against both.
MenuState All(bool enabled) {
    MenuState s;
    for (bool* item : {&s.NewImage, &s.LoadImage, &s.SaveImage, &s.CloseImage, &s.LoadPalette,
                       &s.SavePalette, &s.Exit, &s.ExportPalette, &s.Undo, &s.Redo, &s.Copy,
                       &s.Paste, &s.Resize, &s.Resize2, &s.Histogram, &s.ChangeDepth, &s.About})
        *item = enabled;
    return s;
}

// The enabling table: for each row, the items it switches on and off; every other item keeps
// what it had, whether that was on or off.
TEST(MenuState, EachRowSetsItsItemsAndLeavesTheRest) {
    using S = MenuState;
    struct Row {
        MenuEvent event;
        std::vector<bool S::*> on;
        std::vector<bool S::*> off;
    };
    const std::vector<bool S::*> picture = {&S::Resize, &S::Resize2, &S::Histogram,
                                            &S::ChangeDepth};
    const auto with = [](std::vector<bool S::*> a, std::vector<bool S::*> b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Row rows[] = {
        {MenuEvent::Start,
         {&S::NewImage, &S::LoadImage, &S::LoadPalette, &S::Exit, &S::About},
         with({&S::SaveImage, &S::CloseImage, &S::SavePalette, &S::ExportPalette, &S::Undo,
               &S::Redo, &S::Copy, &S::Paste},
              picture)},
        // A picture that comes in brings its palette: both Save palette items follow.
        {MenuEvent::PictureLoaded,
         with({&S::SaveImage, &S::CloseImage, &S::Copy, &S::Paste, &S::SavePalette,
               &S::ExportPalette},
              picture),
         {&S::Undo, &S::Redo}},
        {MenuEvent::PictureCreated,
         with({&S::SaveImage, &S::CloseImage, &S::SavePalette, &S::ExportPalette}, picture),
         {&S::Undo, &S::Redo}},
        {MenuEvent::PictureClosed,
         {},
         with({&S::SaveImage, &S::CloseImage, &S::Copy, &S::Paste, &S::Undo, &S::Redo}, picture)},
        {MenuEvent::ToolStroke, {&S::SaveImage, &S::Undo}, {}},
        {MenuEvent::PaletteChanged, {&S::SavePalette, &S::ExportPalette}, {}},
        {MenuEvent::PictureChanged, {&S::SaveImage}, {}},
        {MenuEvent::PicturePasted,
         {&S::SaveImage, &S::SavePalette, &S::ExportPalette, &S::Undo},
         {}},
        {MenuEvent::PictureSaved, {}, {}},
    };
    const std::vector<bool S::*> everyItem = {
        &S::NewImage,    &S::LoadImage, &S::SaveImage,     &S::CloseImage, &S::LoadPalette,
        &S::SavePalette, &S::Exit,      &S::ExportPalette, &S::Undo,       &S::Redo,
        &S::Copy,        &S::Paste,     &S::Resize,        &S::Resize2,    &S::Histogram,
        &S::ChangeDepth, &S::About};
    for (const Row& row : rows) {
        for (bool before : {false, true}) {
            SCOPED_TRACE(static_cast<int>(row.event));
            SCOPED_TRACE(before);
            const MenuState after = NextMenuState(All(before), row.event);
            for (bool S::*item : everyItem) {
                const bool named_on = std::find(row.on.begin(), row.on.end(), item) != row.on.end();
                const bool named_off =
                    std::find(row.off.begin(), row.off.end(), item) != row.off.end();
                // Start sets the whole menu: nothing is left from before.
                const bool expected = named_on ? true : named_off ? false : before;
                EXPECT_EQ(after.*item, expected) << "item " << (&item - &everyItem[0]);
            }
        }
    }
}

TEST(MenuState, AHistoryStepSetsUndoRedoAndSaveOnlyWhenItRestored) {
    MenuState s = NextMenuState(MenuState{}, MenuEvent::Start);
    EXPECT_EQ(AfterHistoryStep(s, false, true, true), s);
    const MenuState after = AfterHistoryStep(s, true, false, true);
    EXPECT_FALSE(after.Undo);
    EXPECT_TRUE(after.Redo);
    EXPECT_TRUE(after.SaveImage);
    MenuState expected = s;
    expected.Redo = true;
    expected.SaveImage = true;
    EXPECT_EQ(after, expected);
}

// The closing question asks only while a picture is open and has changes since it was last
// loaded, created or saved; an undo after a save is such a change.
TEST(MenuState, ClosingQuestionAsksOnlyAboutUnsavedChangesOfAnOpenPicture) {
    ImageDocument doc;
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "start";
    Palette grey{};
    for (int i = 0; i < 256; ++i) grey[i] = PackColor(i, i, i);
    doc.InstallPalette(grey);
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "a palette with no picture";

    doc.StartPicture(16, 8);
    doc.MarkSaved();
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "created";
    doc.MarkEdited();
    EXPECT_TRUE(ClosingQuestionNeeded(doc)) << "edited";
    doc.MarkSaved();
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "saved";
    doc.ForgetSaved();
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "a save under way or cancelled changes nothing";
    doc.MarkEdited();  // what an undo step does
    EXPECT_TRUE(ClosingQuestionNeeded(doc)) << "undone after the save";
    doc.MarkSaved();
    doc.InstallPalette(grey);
    EXPECT_TRUE(ClosingQuestionNeeded(doc)) << "the open picture's palette changed";
    doc.ClosePicture();
    EXPECT_FALSE(ClosingQuestionNeeded(doc)) << "closed: nothing left to save";
}

}  // namespace
}  // namespace quarn
