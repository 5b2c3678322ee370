// The undo history driven through the tool machine as the window drives it: strokes, Undo,
// Redo, Select, Delete and palette changes, with the Edit menu kept from the results; and what
// each step keeps (the rectangle it changed) and restores (the picture byte for byte).

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <set>

#include "document/document_follower.h"
#include "document/selection_area.h"
#include "screen/screen_view.h"
#include "tool_fixture.h"
#include "tools/region_edits.h"

using namespace quarn;

namespace {

using Bar = ViewPort::Bar;

struct UndoFixture : ToolFixture {
    // states[k]: the raw bytes after k strokes (states[0] as loaded).
    std::vector<UnsetBytes> states;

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
    EXPECT_EQ(doc.History().Top(), c.expectedTop);
    EXPECT_EQ(undoEnabled, c.undoOn);
    EXPECT_EQ(redoEnabled, c.redoOn);
    EXPECT_LE(doc.History().Top(), doc.History().Newest());
    EXPECT_LE(doc.History().Newest(), 11);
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
    EXPECT_EQ(doc.History().Newest(), doc.History().Top());
    EXPECT_TRUE(redoEnabled) << "a new stroke leaves Redo as it was";
    const HistoryStep step = doc.History().Redo(doc);
    EXPECT_FALSE(step.restored);
    ExpectPictureIs(3);
}

TEST_F(UndoFixture, ASelectDragAtTheTopShiftsTheHistory) {
    for (int i = 0; i < 11; ++i) Stroke();
    ASSERT_EQ(doc.History().Top(), 11);
    Drag(Tool::Select, {{5, 5}, {30, 30}});
    EXPECT_EQ(doc.History().Top(), 10);
    EXPECT_EQ(doc.History().Newest(), 11);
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
    const std::size_t held = doc.History().HeldBytes();
    doc.InstallPalette(other);
    EXPECT_EQ(doc.History().HeldBytes(), held + static_cast<std::size_t>(kWidth) * kHeight)
        << "the picture the strokes' rectangles lead from is kept once, before the palette goes";
    int panelRepaints = 0;
    DocumentFollower paletteNotices{doc, [&](const DocumentChanges& changes) {
                                        if (changes.palette) ++panelRepaints;
                                    }};
    doc.WorkCanvas.setPenColor(kWhite);  // whatever drew last

    Undo();
    ExpectPictureIs(1);
    EXPECT_EQ(doc.PaletteColors(), before);
    EXPECT_EQ(doc.WorkBitmap().palette(), before);
    EXPECT_EQ(doc.PaletteEntries()[7].Color, before[7]);
    EXPECT_EQ(panelRepaints, 1);
    // The current colour is applied to the picture's canvas again (the screen's canvas takes it at
    // the next press).
    EXPECT_EQ(doc.WorkCanvas.pen().paint, Paint::Index(doc.Tools.CurrentColorIndex));
    EXPECT_EQ(doc.WorkCanvas.brush().paint, Paint::Index(doc.Tools.CurrentColorIndex));
}

TEST_F(UndoFixture, DeleteIsAStepOfItsOwn) {
    Stroke();
    Drag(Tool::Select, {{0, 0}, {60, 60}});
    Stroke();
    ASSERT_TRUE(machine.DeleteSelectedArea());
    ASSERT_EQ(PixelAt(30, 30), BackgroundIndexOf(doc));
    EXPECT_EQ(doc.History().Top(), 3) << "Delete records a step";
    EXPECT_EQ(pushes, 3);
    const UnsetBytes cleared = doc.Pixels();
    Undo();
    ExpectPictureIs(2);
    Undo();
    ExpectPictureIs(1);
    Redo();
    Redo();
    EXPECT_EQ(doc.Pixels(), cleared);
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
    screen.PresentImage();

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
    const UnsetBytes indices = doc.Pixels();
    Bitmap trueColour = doc.WorkBitmap();
    trueColour.setFormat(PixelFormat::TrueColor);
    doc.InstallPicture(std::move(trueColour));
    doc.History().Push(doc);
    // One more edit, then Undo: the picture given back is the one recorded, Indexed8 with the
    // indices of the nearest entries.
    doc.History().Push(doc, {0, 0, 5, 5});
    Undo();
    const Bitmap& slot = doc.WorkBitmap();
    ASSERT_TRUE(slot.isIndexed());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(slot.indexRow(y)[x], indices[static_cast<std::size_t>(y) * kWidth + x]);
}

// The first press takes slot 0 as the picture is. A true-colour picture cannot stand for a slot of
// indices: slot 0 is kept whole as its nearest indices, and Undo gives back exactly that picture.
TEST_F(UndoFixture, ATrueColourBaseIsKeptWhole) {
    const Bitmap shown = doc.WorkBitmap();
    Bitmap picture = shown;
    picture.setFormat(PixelFormat::TrueColor);
    doc.InstallPicture(std::move(picture));
    doc.History().Reset();
    Click(Tool::Brush, 50, 50);
    ASSERT_EQ(doc.History().Top(), 1);
    EXPECT_GE(doc.History().HeldBytes(), static_cast<std::size_t>(kWidth) * kHeight);
    Undo();
    ASSERT_TRUE(doc.WorkBitmap() == shown);
    ASSERT_EQ(doc.Pixels(), loaded);
    Redo();
    EXPECT_EQ(PixelAt(50, 50), kDrawIndex);
}

// Painting that no step recorded (a stroke whose release never came) is part of the picture the
// next step starts from: slot 0 is the picture as the press finds it, painting and all, and the
// stroke's step holds only what the stroke itself changed.
TEST_F(UndoFixture, PaintingNoStepRecordedBelongsToTheBase) {
    doc.WorkCanvas.setBrushColor(doc.PaletteColors()[kDrawIndex + 1]);
    doc.WorkCanvas.fillRect({0, 0, 8, 8});
    const UnsetBytes painted = doc.Pixels();
    doc.History().Reset();
    Click(Tool::Brush, 50, 50);
    ASSERT_EQ(doc.History().Top(), 1);
    EXPECT_LT(doc.History().HeldBytes(), static_cast<std::size_t>(kWidth) * kHeight)
        << "a rectangle step, no whole picture";
    Undo();
    ASSERT_EQ(doc.Pixels(), painted);
    Redo();
    EXPECT_EQ(PixelAt(50, 50), kDrawIndex);
    EXPECT_EQ(PixelAt(0, 0), kDrawIndex + 1);
}

// Recording reuses each slot's storage: once the eleven steps above slot 0 hold what strokes of
// this size changed (one buffer each, before and after; no whole picture), further strokes (with
// shifts) move and copy into the same buffers and allocate none.
TEST_F(UndoFixture, SlotsKeepTheirStorage) {
    for (int i = 0; i < 12; ++i) Stroke();
    const auto buffers = [this] {
        const std::vector<const void*> where = doc.History().Storage();
        return std::set<const void*>(where.begin(), where.end());
    };
    const std::set<const void*> before = buffers();
    ASSERT_EQ(before.size(), 11u);
    for (int i = 0; i < 5; ++i) Stroke();
    EXPECT_EQ(buffers(), before);
}

TEST_F(UndoFixture, ResetMakesTheNextPressTakeANewBase) {
    Stroke();
    Stroke();
    Undo();
    doc.History().Reset();  // as Load image does
    EXPECT_EQ(doc.History().Top(), 0);
    // A Pick Color press on the new picture takes the base snapshot: the old redo step is gone.
    doc.ChooseCurrentColor(0);
    Click(Tool::PickColor, 3, 3);
    EXPECT_EQ(doc.History().Newest(), 0);
    EXPECT_EQ(doc.History().PictureAt(doc, 0), doc.WorkBitmap());
    EXPECT_FALSE(doc.History().Redo(doc).restored);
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
        {"picture replaced", [this] { doc.ReplacePicture(doc.History().PictureAt(doc, 0)); }, true},
        {"Delete",
         [this] {
             Drag(Tool::Select, {{5, 5}, {30, 30}});
             ASSERT_TRUE(machine.DeleteSelectedArea());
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

namespace {

// The history as a row of whole pictures, the table of cases spelled out: slot 0 taken at a press
// (or before a command) while the top is 0, the shift at the top, a push into the next slot, and a
// restore that gives back a slot whole. The rectangles the history keeps must restore exactly
// these pictures.
struct WholePictureModel {
    std::array<Bitmap, UndoHistory::kSlots> pictures;
    int top = 0;
    int newest = 0;

    void Prepare(const Bitmap& picture) {
        if (top == 0) {
            pictures[0] = picture;
            newest = 0;
        }
    }
    void Shift() {
        if (top != UndoHistory::kNewestSlot) return;
        for (int i = 1; i < UndoHistory::kSlots; ++i) pictures[i - 1] = pictures[i];
        top = UndoHistory::kNewestSlot - 1;
    }
    void Push(const Bitmap& picture) {
        if (top < UndoHistory::kNewestSlot) ++top;
        pictures[top] = picture;
        newest = top;
    }
    // The budget dropped the `count` oldest slots.
    void Drop(int count) {
        for (int i = count; i <= newest; ++i) pictures[i - count] = pictures[i];
        top -= count;
        newest -= count;
    }
};

struct RecordedPictures : UndoFixture {
    WholePictureModel model;

    // A tool stroke as the machine records it; the model takes the same snapshots.
    void Recorded(bool records, const std::function<void()>& stroke) {
        model.Prepare(doc.WorkBitmap());
        stroke();
        model.Shift();
        if (records) Pushed();
    }
    // A push: the model records the picture, and drops what the history's budget dropped. The
    // history may drop only while it holds more than its budget and more than the newest step.
    int dropped = 0;
    void Pushed() {
        model.Push(doc.WorkBitmap());
        const UndoHistory& history = doc.History();
        ASSERT_GE(history.Top(), std::min(model.top, 1)) << "the newest step is always kept";
        ASSERT_LE(history.Top(), model.top);
        if (history.Top() < model.top) {
            ASSERT_TRUE(history.TrimmedByBudget());
            dropped += model.top - history.Top();
            model.Drop(model.top - history.Top());
        }
        ASSERT_TRUE(history.HeldBytes() <= history.Budget() || history.Top() <= 1)
            << history.HeldBytes() << " bytes held at top " << history.Top();
    }
    void ExpectModel(const char* what, int step) {
        ASSERT_EQ(doc.History().Top(), model.top) << what << " at step " << step;
        ASSERT_EQ(doc.History().Newest(), model.newest) << what << " at step " << step;
        ASSERT_TRUE(doc.WorkBitmap() == model.pictures[model.top]) << what << " at step " << step;
        ASSERT_EQ(doc.PaletteColors(), doc.WorkBitmap().palette());
        // Every slot Undo and Redo may reach is still the recorded picture.
        for (int k = 0; k <= model.newest; ++k)
            ASSERT_TRUE(doc.History().PictureAt(doc, k) == model.pictures[k])
                << what << " at step " << step << ": slot " << k;
    }
};

// The walk below under a budget: the default one, which a 320 x 200 picture never reaches, and
// small ones that drop the oldest steps after most pushes (a whole picture kept takes 64,000
// bytes; a Fill of the patterned picture a packed step of about as much).
// Under a budget below one step only the newest step stays, so fewer Undos find a step to restore.
struct BudgetCase {
    const char* name;
    std::size_t budget;
    bool drops;
    int restoresAtLeast;
};

const BudgetCase kBudgetCases[] = {
    {"DefaultBudget", UndoHistory::kDefaultBudget, false, 150},
    {"BudgetOfAFewSteps", 200 * 1000, true, 150},
    {"BudgetBelowOneStep", 1000, true, 120},
};

struct RecordedPicturesUnderBudget : RecordedPictures, ::testing::WithParamInterface<BudgetCase> {};

// Every tool, Delete, whole-picture edits (a new palette, a new size), the region work (a
// selection lifted or copied, moved near or far, flipped and turned, placed with or without the
// background, or dropped; a picture pasted into place; the whole picture flipped and turned;
// crop) and Undo and Redo in a seeded random order: after each Undo and Redo the picture, its
// size and palette are the recorded picture byte for byte, and Top and Newest follow the table,
// less the oldest slots the budget dropped. Steps of more than a few kilobytes (fills, large
// shapes, regions moved far) are kept packed.
TEST_P(RecordedPicturesUnderBudget, EveryRestoreGivesBackTheRecordedPictureByteForByte) {
    doc.History().SetBudget(GetParam().budget);
    std::mt19937 random(20);
    const auto pick = [&random](int below) {
        return static_cast<int>(random() % static_cast<unsigned>(below));
    };
    const auto point = [&] {
        return std::pair<int, int>{pick(doc.ImageWidth() + 20) - 10,
                                   pick(doc.ImageHeight() + 20) - 10};
    };
    int restores = 0;
    int regionSteps = 0;
    for (int step = 0; step < 600; ++step) {
        doc.ChooseCurrentColor(pick(256));
        doc.Tools.PenSize = 1 + pick(20);
        doc.Tools.ShapeFillMode = pick(2);
        const int action = pick(16);
        if (action <= 1) {
            const auto a = point(), b = point(), c = point();
            const auto inside = [this](std::pair<int, int> p) {
                return std::pair<int, int>{std::clamp(p.first, 0, doc.ImageWidth() - 1),
                                           std::clamp(p.second, 0, doc.ImageHeight() - 1)};
            };
            Recorded(true, [&] { Drag(Tool::Brush, {inside(a), b, c}); });
        } else if (action == 2) {
            const auto a = point();
            Recorded(true, [&] {
                Click(Tool::Fill, std::clamp(a.first, 0, doc.ImageWidth() - 1),
                      std::clamp(a.second, 0, doc.ImageHeight() - 1));
            });
        } else if (action == 3) {
            const Tool shapes[] = {Tool::Line, Tool::Rectangle, Tool::Ellipse};
            const auto a = point(), b = point();
            Recorded(true, [&] {
                Drag(shapes[pick(3)], {{std::clamp(a.first, 0, doc.ImageWidth() - 1),
                                        std::clamp(a.second, 0, doc.ImageHeight() - 1)},
                                       b});
            });
        } else if (action == 4) {
            const auto a = point(), b = point();
            Recorded(false, [&] {
                Drag(Tool::Select, {{std::clamp(a.first, 0, doc.ImageWidth() - 1),
                                     std::clamp(a.second, 0, doc.ImageHeight() - 1)},
                                    b});
            });
            // Delete clears the selection's rectangle as a step of its own.
            doc.Tools.BackgroundIndex = pick(256);
            const Bitmap before = doc.WorkBitmap();
            const std::uint64_t edits = doc.EditGeneration();
            model.Prepare(before);
            model.Shift();
            ASSERT_TRUE(machine.DeleteSelectedArea());
            if (doc.EditGeneration() != edits) Pushed();
            doc.Tools.HasSelection = false;
        } else if (action == 5 && pick(4) == 0) {
            // A palette command that records its edit as a whole picture.
            doc.History().PrepareStep(doc);
            model.Prepare(doc.WorkBitmap());
            model.Shift();
            Palette other{};
            for (int i = 0; i < 256; ++i) other[i] = PackColor(pick(256), pick(256), pick(256));
            doc.InstallPalette(other);
            doc.History().Push(doc);
            Pushed();
        } else if (action == 6 && pick(4) == 0) {
            // A command that changes the size.
            doc.History().PrepareStep(doc);
            model.Prepare(doc.WorkBitmap());
            model.Shift();
            Bitmap resized = doc.WorkBitmap();
            resized.setSize(100 + pick(300), 80 + pick(200));
            doc.ReplacePicture(resized);
            screen.PresentImage();
            doc.History().Push(doc);
            Pushed();
        } else if (action >= 12) {
            // The region work: one step when it changes the picture, none when it does not.
            const Bitmap before = doc.WorkBitmap();
            const std::uint64_t edits = doc.EditGeneration();
            const Reshape shapes[] = {Reshape::FlipHorizontal, Reshape::FlipVertical,
                                      Reshape::TurnRight, Reshape::TurnLeft, Reshape::TurnHalf};
            doc.Tools.BackgroundIndex = pick(256);
            const auto a = point(), b = point();
            SelectArea(doc, {std::min(a.first, b.first), std::min(a.second, b.second),
                             std::max(a.first, b.first) + 1, std::max(a.second, b.second) + 1});
            if (action == 12 || action == 13) {
                if (action == 12) {
                    LiftSelection(doc, pick(2) == 0);
                } else {
                    Bitmap pasted(1 + pick(60), 1 + pick(60));
                    pasted.setPalette(doc.PaletteColors());
                    for (int y = 0; y < pasted.height(); ++y)
                        for (int x = 0; x < pasted.width(); ++x)
                            pasted.indexRow(y)[x] = static_cast<std::uint8_t>(pick(256));
                    const auto at = point();
                    FloatPastedPicture(doc, pasted, at.first, at.second, false);
                }
                for (int k = pick(4); k > 0; --k) {
                    if (pick(2) == 0)
                        MoveFloatingRegion(doc, pick(41) - 20, pick(41) - 20);
                    else if (pick(3) == 0)
                        MoveFloatingRegion(doc, pick(600) - 300, pick(400) - 200);
                    else
                        ReshapeRegionOrPicture(doc, shapes[pick(5)]);
                }
                SetLeaveOutBackground(doc, pick(3) == 0);
                if (doc.Floating()) {
                    ASSERT_TRUE(doc.WorkBitmap() == before) << "nothing written while it floats";
                    model.Prepare(before);
                    if (pick(5) == 0) {
                        DropFloatingRegion(doc);
                        ASSERT_TRUE(doc.WorkBitmap() == before) << "a drop changes nothing";
                    } else {
                        model.Shift();
                        PlaceFloatingRegion(doc);
                        if (doc.EditGeneration() != edits) Pushed();
                    }
                }
            } else if (action == 14) {
                if (pick(2) == 0) doc.Tools.HasSelection = false;
                model.Prepare(before);
                model.Shift();
                ReshapeRegionOrPicture(doc, shapes[pick(5)]);
                if (doc.Floating()) {
                    // The selection was lifted: the step is its placing.
                    ASSERT_TRUE(doc.WorkBitmap() == before);
                    PlaceFloatingRegion(doc);
                }
                if (doc.EditGeneration() != edits) Pushed();
            } else if (pick(3) == 0) {
                model.Prepare(before);
                model.Shift();
                CropToSelection(doc);
                if (doc.EditGeneration() != edits) Pushed();
                screen.PresentImage();
            }
            if (doc.EditGeneration() != edits) ++regionSteps;
            doc.Tools.HasSelection = false;
        } else if (action <= 9) {
            Undo();
            if (model.top > 0) {
                --model.top;
                ++restores;
                ExpectModel("undo", step);
            }
        } else {
            Redo();
            if (model.top < model.newest) {
                ++model.top;
                ++restores;
                ExpectModel("redo", step);
            }
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(restores, GetParam().restoresAtLeast) << "the walk restores often";
    EXPECT_GT(regionSteps, 40) << "the walk records region steps often";
    EXPECT_EQ(dropped > 0, GetParam().drops) << dropped << " slots dropped";
}

INSTANTIATE_TEST_SUITE_P(Undo, RecordedPicturesUnderBudget, ::testing::ValuesIn(kBudgetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A budget smaller than the steps: after each push the oldest steps go until the history fits,
// the newest always kept, and what is left undoes and redoes exactly. A new base starts a history
// that has dropped nothing.
TEST_F(UndoFixture, ABudgetDropsTheOldestStepsAndKeepsTheNewest) {
    doc.Tools.PenSize = 15;
    for (int i = 0; i < 3; ++i) Stroke();
    const std::size_t perStroke = doc.History().HeldBytes() / 3;
    ASSERT_GT(perStroke, 0u);
    EXPECT_FALSE(doc.History().TrimmedByBudget());
    doc.History().SetBudget(4 * perStroke);
    for (int i = 0; i < 5; ++i) Stroke();
    const int kept = doc.History().Top();
    EXPECT_TRUE(doc.History().TrimmedByBudget());
    EXPECT_GE(kept, 3) << "the budget holds four strokes' steps, near enough";
    EXPECT_LE(kept, 4);
    EXPECT_LE(doc.History().HeldBytes(), 4 * perStroke);
    EXPECT_EQ(doc.History().Newest(), kept);
    const int last = static_cast<int>(states.size()) - 1;
    for (int k = 1; k <= kept; ++k) {
        Undo();
        ExpectPictureIs(last - k);
    }
    EXPECT_FALSE(doc.History().CanUndo());
    for (int k = kept - 1; k >= 0; --k) {
        Redo();
        ExpectPictureIs(last - k);
    }
    // A budget below a single step keeps that step.
    doc.History().SetBudget(1);
    Stroke();
    EXPECT_EQ(doc.History().Top(), 1);
    Undo();
    ExpectPictureIs(last);
    // Load image, Close image and New image start a new history at the next press.
    doc.History().Reset();
    EXPECT_FALSE(doc.History().TrimmedByBudget());
    doc.History().SetBudget(UndoHistory::kDefaultBudget);
    Stroke();
    EXPECT_FALSE(doc.History().TrimmedByBudget());
}

// A short stroke keeps kilobytes, not a picture: twelve of them hold their rectangles alone.
TEST_F(UndoFixture, AShortStrokeKeepsOnlyTheRectangleItChanged) {
    doc.Tools.PenSize = 15;
    std::vector<UnsetBytes> after{doc.Pixels()};
    for (int i = 0; i < 12; ++i) {
        doc.ChooseCurrentColor(100 + i);
        Drag(Tool::Brush, {{20 + 10 * i, 30}, {30 + 10 * i, 50}});
        after.push_back(doc.Pixels());
    }
    const std::size_t picture = static_cast<std::size_t>(kWidth) * kHeight;
    ASSERT_EQ(doc.History().Top(), 11);
    // For each of the eleven steps left, at most the box round its path and pen, before and
    // after: less than the picture itself.
    const std::size_t steps = 11 * 2 * (10 + 2 * 16) * (20 + 2 * 16);
    ASSERT_LT(steps, picture);
    EXPECT_LE(doc.History().HeldBytes(), steps);
    // Each picture comes back exactly; the first went with the shift.
    for (int k = 11; k >= 1; --k) {
        Undo();
        ASSERT_EQ(doc.Pixels(), after[static_cast<std::size_t>(k)]) << "after stroke " << k;
    }
    for (int k = 2; k <= 12; ++k) {
        Redo();
        ASSERT_EQ(doc.Pixels(), after[static_cast<std::size_t>(k)]) << "after stroke " << k;
    }
}

// Undo and Redo of strokes redraw only what the strokes changed, yet the view shows exactly what a
// whole redraw shows, magnified and scrolled; with a selection the whole view is presented again,
// its outline included.
TEST_F(UndoFixture, UndoAndRedoShowWhatAWholeRedrawShows) {
    screen.ZoomFactor = 3;
    screen.RedrawView(3);
    view.moveBar(Bar::Horizontal, 37);
    view.moveBar(Bar::Vertical, 11);
    for (int k = 0; k < 4; ++k) Stroke();
    const auto expectWholeView = [this](const char* step) {
        const Bitmap shown = screen.ViewBitmap;
        screen.RedrawView(screen.ZoomFactor);
        EXPECT_TRUE(shown == screen.ViewBitmap) << step;
    };
    for (int k = 0; k < 3; ++k) {
        const int repaints = view.repaints;
        Undo();
        EXPECT_GT(view.repaints, repaints) << "the screen is told";
        expectWholeView("undo");
    }
    Redo();
    expectWholeView("redo");

    // The selection stays through Undo, and so does its outline: the view shows the restored
    // picture as presenting it shows it, outline and all.
    doc.Tools.HasSelection = true;
    doc.Tools.Selection = {.X1 = 2, .X2 = 40, .Y1 = 2, .Y2 = 30};
    screen.PresentImage();
    Undo();
    const Bitmap shown = screen.ViewBitmap;
    screen.PresentImage();
    EXPECT_TRUE(shown == screen.ViewBitmap) << "undo with a selection";
    screen.RedrawView(screen.ZoomFactor);
    EXPECT_FALSE(shown == screen.ViewBitmap) << "the outline is on show";
}

// Twelve short strokes on a 4000 x 3000 picture hold kilobytes, not a copy of its 12 MB; every
// step comes back byte for byte, backwards and forwards. The strokes lie in the part on show, so
// the rest of the picture must stay as loaded.
TEST(UndoHistoryOnABigPicture, TwelveShortStrokesHoldKilobytes) {
    constexpr int kBigWidth = 4000;
    constexpr int kBigHeight = 3000;
    ImageDocument doc;
    ScreenView screen{doc};
    FakeView view{screen, 705, 662};
    ToolMachine machine{doc, screen};
    Bitmap picture(kBigWidth, kBigHeight);
    picture.setPalette(DistinctPalette());
    for (int y = 0; y < kBigHeight; ++y)
        for (int x = 0; x < kBigWidth; ++x) picture.indexRow(y)[x] = ToolFixture::PatternAt(x, y);
    doc.ReplacePicture(std::move(picture));
    screen.ZoomFactor = 1;
    screen.PresentImage();
    doc.Tools.PenSize = 9;
    machine.CurrentTool = Tool::Brush;
    const UnsetBytes loaded = doc.Pixels();

    // The part on show, as it is after each stroke; outside it nothing may change.
    constexpr int kShownWidth = 705;
    constexpr int kShownHeight = 662;
    const auto shown = [&doc] {
        std::vector<std::uint8_t> part;
        for (int y = 0; y < kShownHeight; ++y) {
            const auto row = doc.Pixels().begin() + static_cast<std::ptrdiff_t>(y) * kBigWidth;
            part.insert(part.end(), row, row + kShownWidth);
        }
        return part;
    };
    const auto expectState = [&](const std::vector<std::uint8_t>& part, int k) {
        ASSERT_EQ(shown(), part) << "the part on show after stroke " << k;
        for (int y = 0; y < kBigHeight; ++y) {
            const std::size_t from =
                static_cast<std::size_t>(y) * kBigWidth + (y < kShownHeight ? kShownWidth : 0);
            const std::size_t to = static_cast<std::size_t>(y + 1) * kBigWidth;
            ASSERT_EQ(std::memcmp(doc.Pixels().data() + from, loaded.data() + from, to - from), 0)
                << "row " << y << " after stroke " << k;
        }
        EXPECT_EQ(doc.PaintingBackupBytes(), 0u) << "nothing is kept once the step is recorded";
    };

    std::vector<std::vector<std::uint8_t>> after{shown()};
    for (int i = 0; i < 12; ++i) {
        doc.ChooseCurrentColor(150 + i);
        const int x = 40 + 50 * i;
        const int y = 60 + 40 * (i % 4);
        machine.Press(PointerButton::Left, x, y);
        machine.Move(x + 12, y + 8);
        machine.Release(PointerButton::Left, x + 20, y + 15);
        after.push_back(shown());
        ASSERT_NE(after.back(), after[after.size() - 2]) << "stroke " << i + 1 << " drew nothing";
    }
    ASSERT_EQ(doc.History().Top(), 11);

    // Each step at most the box round a 20 x 15 path and its pen, before and after.
    const std::size_t held = doc.History().HeldBytes();
    EXPECT_LE(held, 11u * 2 * (20 + 2 * 10) * (15 + 2 * 10));
    EXPECT_LT(held, 64u * 1024) << "kilobytes, not the picture's " << loaded.size() << " bytes";

    for (int k = 11; k >= 1; --k) {
        ASSERT_TRUE(doc.History().StepBack(doc));
        expectState(after[static_cast<std::size_t>(k)], k);
    }
    EXPECT_FALSE(doc.History().StepBack(doc)) << "the first picture went with the shift";
    for (int k = 2; k <= 12; ++k) {
        ASSERT_TRUE(doc.History().StepForward(doc));
        expectState(after[static_cast<std::size_t>(k)], k);
    }
    EXPECT_EQ(doc.History().HeldBytes(), held) << "restores keep no picture either";
}

}  // namespace
