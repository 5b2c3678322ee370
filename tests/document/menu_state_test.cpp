#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
        {MenuEvent::PictureLoaded,
         with({&S::SaveImage, &S::CloseImage, &S::Copy, &S::Paste}, picture),
         {&S::Undo, &S::Redo}},
        {MenuEvent::PictureCreated,
         with({&S::SaveImage, &S::CloseImage, &S::SavePalette}, picture),
         {&S::Undo, &S::Redo}},
        {MenuEvent::PictureClosed,
         {},
         with({&S::SaveImage, &S::CloseImage, &S::Copy, &S::Paste, &S::Undo, &S::Redo}, picture)},
        {MenuEvent::ToolStroke, {&S::SaveImage, &S::Undo}, {}},
        {MenuEvent::PaletteChanged, {&S::SavePalette, &S::ExportPalette}, {}},
        {MenuEvent::PictureChanged, {&S::SaveImage}, {}},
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

// The closing question asks while Undo or Redo is on, or while the picture is not saved.
TEST(MenuState, ClosingQuestionRule) {
    struct Case {
        bool undo, redo, saved, asks;
    } cases[] = {
        {false, false, true, false}, {true, false, true, true}, {false, true, true, true},
        {false, false, false, true}, {true, true, false, true},
    };
    for (const Case& c : cases) {
        MenuState s;
        s.Undo = c.undo;
        s.Redo = c.redo;
        EXPECT_EQ(ClosingQuestionNeeded(s, c.saved), c.asks) << c.undo << c.redo << c.saved;
    }
}

}  // namespace
}  // namespace quarn
