// The snapshot history driven through the tool machine as the window drives it: strokes, Undo,
// Redo, Select, Delete and palette changes, with the Edit menu kept from the results.

#include <functional>
#include <set>

#include "tool_fixture.h"

using namespace quarn;

namespace {

struct UndoFixture : ToolFixture {
    // states[k]: the raw bytes after k strokes (states[0] as loaded).
    std::vector<std::vector<std::uint8_t>> states;

    void SetUp() override {
        ToolFixture::SetUp();
        doc.Tools.PenSize = 5;
        states.push_back(doc.Pixels());
    }
    // Stroke k: a dab of its own colour at its own place.
    void Stroke() {
        const int k = static_cast<int>(states.size());
        doc.ChooseCurrentColor(150 + k);
        Click(Tool::Brush, 10 + 12 * k, 20 + (k % 3) * 10);
        ASSERT_NE(doc.Pixels(), states.back()) << "stroke " << k << " drew nothing";
        states.push_back(doc.Pixels());
    }
    void ExpectPictureIs(int state) {
        ASSERT_EQ(doc.Pixels(), states[static_cast<std::size_t>(state)])
            << "expected state " << state;
        std::vector<std::uint8_t> shown(doc.Pixels().size());
        doc.CapturePixels(shown);
        EXPECT_EQ(shown, doc.Pixels()) << "WorkBitmap and Pixels disagree";
    }
};

struct HistoryCase {
    const char* name;
    int strokes, undos, redos;
    int expectedState, expectedTop;
    bool undoOn, redoOn;
};

const HistoryCase kHistoryCases[] = {
    {"ElevenStrokesElevenUndosGiveTheFirstPicture", 11, 11, 0, 0, 0, false, true},
    {"ATwelfthUndoDoesNothing", 11, 12, 0, 0, 0, false, true},
    {"TwelveStrokesDropTheFirstPicture", 12, 11, 0, 1, 0, false, true},
    {"TwelveStrokesUndoneAndRedoneEndAtTheLast", 12, 11, 11, 12, 11, true, false},
    {"RedoStepsBackUp", 3, 2, 1, 2, 2, true, true},
    {"RedoStopsAtTheNewest", 3, 3, 5, 3, 3, true, false},
    {"OneUndo", 1, 1, 0, 0, 0, false, true},
};

class HistoryTable : public UndoFixture, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryTable, StrokesUndosAndRedos) {
    const HistoryCase& c = GetParam();
    for (int i = 0; i < c.strokes; ++i) Stroke();
    EXPECT_EQ(pushes, c.strokes);
    EXPECT_TRUE(undoEnabled);
    for (int i = 0; i < c.undos; ++i) Undo();
    for (int i = 0; i < c.redos; ++i) Redo();
    ExpectPictureIs(c.expectedState);
    EXPECT_EQ(doc.UndoTop, c.expectedTop);
    EXPECT_EQ(undoEnabled, c.undoOn);
    EXPECT_EQ(redoEnabled, c.redoOn);
    EXPECT_LE(doc.UndoTop, doc.UndoNewest);
    EXPECT_LE(doc.UndoNewest, 11);
    EXPECT_FALSE(doc.ImageSaved());
}

INSTANTIATE_TEST_SUITE_P(Undo, HistoryTable, ::testing::ValuesIn(kHistoryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoFixture, UndoThenANewStrokeLeavesRedoEnabledWithNothingToRedo) {
    Stroke();
    Stroke();
    Undo();
    ASSERT_TRUE(redoEnabled);
    Stroke();  // states[3]: the picture after stroke 1 and the new stroke
    EXPECT_EQ(doc.UndoNewest, doc.UndoTop);
    EXPECT_TRUE(redoEnabled) << "a new stroke leaves Redo as it was";
    const HistoryStep step = RedoSnapshot(doc);
    EXPECT_FALSE(step.restored);
    ExpectPictureIs(3);
}

TEST_F(UndoFixture, ASelectDragAtTheTopShiftsTheHistory) {
    for (int i = 0; i < 11; ++i) Stroke();
    ASSERT_EQ(doc.UndoTop, 11);
    Drag(Tool::Select, {{5, 5}, {30, 30}});
    EXPECT_EQ(doc.UndoTop, 10);
    EXPECT_EQ(doc.UndoNewest, 11);
    EXPECT_EQ(pushes, 11) << "Select records no edit";

    Undo();
    ExpectPictureIs(10);
    Redo();
    ExpectPictureIs(11);
    EXPECT_TRUE(redoEnabled) << "the shift left two slots with the newest picture";
    Redo();
    ExpectPictureIs(11);
    EXPECT_FALSE(redoEnabled);

    // Ten Undos are left: the picture before the first stroke is gone.
    for (int i = 0; i < 12; ++i) Undo();
    ExpectPictureIs(1);
    EXPECT_FALSE(undoEnabled);
}

TEST_F(UndoFixture, UndoBringsBackPictureAndPaletteTogether) {
    const Palette before = doc.PaletteColors();
    Stroke();
    Stroke();
    // A palette command between edits: install another palette and paint the picture with it.
    Palette other{};
    for (int i = 0; i < 256; ++i) other[i] = PackColor(255 - i, i / 2, 40);
    doc.InstallPalette(other);
    doc.RenderPixels(doc.Pixels());
    int panelRepaints = 0;
    doc.Screen.PalettePanelRepaint = [&] { ++panelRepaints; };

    Undo();
    ExpectPictureIs(1);
    EXPECT_EQ(doc.PaletteColors(), before);
    EXPECT_EQ(doc.WorkBitmap().palette(), before);
    EXPECT_EQ(doc.PaletteEntries()[7].Color, before[7]);
    EXPECT_EQ(panelRepaints, 1);
    // The current colour is applied to both canvases again.
    EXPECT_EQ(doc.WorkCanvas.pen().color, doc.Tools.CurrentColor);
    EXPECT_EQ(doc.Screen.ViewCanvas.brush().color, doc.Tools.CurrentColor);
}

TEST_F(UndoFixture, DeleteAfterTwoStrokesIsUndoneWithTheSecondStroke) {
    Stroke();
    Drag(Tool::Select, {{0, 0}, {60, 60}});
    Stroke();
    ASSERT_TRUE(machine.DeleteKeyDown());
    ASSERT_EQ(PixelAt(30, 30), doc.WorkBitmap().nearestIndex(doc.Tools.BackgroundColor));
    EXPECT_EQ(doc.UndoTop, 2) << "Delete records no step";
    Undo();
    ExpectPictureIs(1);
}

TEST_F(UndoFixture, RestoresMarkThePictureUnsavedOnlyWhenTheyRestore) {
    Stroke();
    doc.MarkSaved();  // saved after the stroke
    Redo();
    EXPECT_TRUE(doc.ImageSaved()) << "nothing to redo";
    Undo();
    EXPECT_FALSE(doc.ImageSaved());
    doc.MarkSaved();
    Redo();
    EXPECT_FALSE(doc.ImageSaved());
    ExpectPictureIs(1);
}

// A picture of another size arrives without a reset of the history (a drop or a resize); a restore
// then gives the document the snapshot's size and touches nothing outside either picture.
TEST_F(UndoFixture, ASnapshotOfAnotherSizeBringsItsSizeBack) {
    Stroke();
    Stroke();
    Bitmap small(40, 30);
    small.setPalette(DistinctPalette());
    small.fill(DistinctPalette()[3]);
    doc.ReplacePicture(small);
    doc.PresentImage();

    Undo();
    EXPECT_EQ(doc.ImageWidth(), kWidth);
    EXPECT_EQ(doc.ImageHeight(), kHeight);
    EXPECT_EQ(doc.WorkBitmap().width(), kWidth);
    ExpectPictureIs(1);
    Redo();
    ExpectPictureIs(2);

    // And the other way round: a larger picture, then back to the smaller snapshot.
    Bitmap large(300, 260);
    large.setPalette(DistinctPalette());
    doc.ReplacePicture(large);
    Undo();
    ExpectPictureIs(1);
    EXPECT_EQ(doc.Pixels().size(), static_cast<std::size_t>(kWidth) * kHeight);
}

TEST_F(UndoFixture, SnapshotsAreIndexedEvenOfATrueColourPicture) {
    Stroke();
    const std::vector<std::uint8_t> indices = doc.Pixels();
    Bitmap trueColour = doc.WorkBitmap();
    trueColour.setFormat(PixelFormat::TrueColor);
    doc.InstallPicture(std::move(trueColour), std::vector<std::uint8_t>(indices));
    PushSnapshot(doc);
    const Bitmap& slot = doc.UndoHistory[static_cast<std::size_t>(doc.UndoTop)];
    ASSERT_TRUE(slot.isIndexed());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(slot.indexRow(y)[x], indices[static_cast<std::size_t>(y) * kWidth + x]);
}

// Recording reuses each slot's storage: once the twelve slots hold pictures of this size, further
// strokes (with shifts) move and copy into the same buffers and allocate none.
TEST_F(UndoFixture, SlotsKeepTheirStorage) {
    for (int i = 0; i < 12; ++i) Stroke();
    const auto buffers = [this] {
        std::set<const std::uint8_t*> rows;
        for (const Bitmap& slot : doc.UndoHistory) rows.insert(slot.indexRow(0));
        return rows;
    };
    const std::set<const std::uint8_t*> before = buffers();
    ASSERT_EQ(before.size(), 12u);
    for (int i = 0; i < 5; ++i) Stroke();
    EXPECT_EQ(buffers(), before);
}

TEST_F(UndoFixture, ResetMakesTheNextPressTakeANewBase) {
    Stroke();
    Stroke();
    Undo();
    ResetUndoHistory(doc);  // as Load image does
    EXPECT_EQ(doc.UndoTop, 0);
    // A Pick Color press on the new picture takes the base snapshot: the old redo step is gone.
    doc.ChooseCurrentColor(0);
    Click(Tool::PickColor, 3, 3);
    EXPECT_EQ(doc.UndoNewest, 0);
    EXPECT_EQ(doc.UndoHistory[0], doc.WorkBitmap());
    EXPECT_FALSE(RedoSnapshot(doc).restored);
}

}  // namespace

// What the document counts as a change since the last load, creation or save: each stroke, undo,
// redo and palette change is one; saving clears it; a step that restores nothing is none.
TEST_F(UndoFixture, EveryEditCountsAsAnUnsavedChangeAndSavingClearsIt) {
    EXPECT_FALSE(doc.HasUnsavedChanges()) << "as loaded";
    struct Step {
        const char* what;
        std::function<void()> run;
        bool changes;
    } steps[] = {
        {"stroke", [this] { Stroke(); }, true},
        {"undo", [this] { Undo(); }, true},
        {"undo with nothing left", [this] { Undo(); }, false},
        {"redo", [this] { Redo(); }, true},
        {"redo with nothing left", [this] { Redo(); }, false},
        {"palette change", [this] { doc.InstallPalette(Palette{}); }, true},
        {"picture replaced", [this] { doc.ReplacePicture(doc.UndoHistory[0]); }, true},
        {"Delete",
         [this] {
             Drag(Tool::Select, {{5, 5}, {30, 30}});
             ASSERT_TRUE(machine.DeleteKeyDown());
         },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        doc.MarkSaved();
        ASSERT_FALSE(doc.HasUnsavedChanges());
        const auto before = doc.EditGeneration();
        step.run();
        EXPECT_EQ(doc.HasUnsavedChanges(), step.changes);
        EXPECT_EQ(doc.EditGeneration() != before, step.changes);
    }
    doc.MarkSaved();
    EXPECT_FALSE(doc.HasUnsavedChanges());
    EXPECT_TRUE(doc.ImageSaved());
}
