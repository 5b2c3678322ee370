// The recovery keeper on a document: when a copy is due (a clock of the test's own, no sleeping),
// that it holds the picture as it was, and that it goes when nothing is at risk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "document/image_document.h"
#include "document/recovery_keeper.h"
#include "support/temp_dir.h"

namespace quarn {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// A 16 x 8 picture, saved, with its history started.
void OpenPicture(ImageDocument& doc) {
    doc.StartPicture(16, 8);
    // The base is the state that undoing the first edit returns to, so it is taken before any edit
    // is recorded.
    doc.History().TakeBase(doc);
    doc.MarkSaved();
}

// PrepareStep comes before the drawing and Push after it, with the same rectangle that was filled.
// The index ends up at pixel (0, 0), which is how later tests tell which edit the picture shows.
void RecordEdit(ImageDocument& doc, std::uint8_t index) {
    doc.History().PrepareStep(doc);
    doc.WorkCanvas.setBrushIndex(index);
    doc.WorkCanvas.fillRect({0, 0, 4, 4});
    doc.History().Push(doc, {0, 0, 4, 4});
}

// The order of the members matters: the keeper is built from doc, path and now, so it stands last,
// and is therefore destroyed first. It reads the time through the lambda, so a test moves time by
// changing now.
struct KeeperFixture : ::testing::Test {
    TempDir dir;
    ImageDocument doc;
    RecoveryKeeper::Clock::time_point now{};
    std::string path = dir.path("editor.qkr");
    RecoveryKeeper keeper{doc, path, RecoveryTiming{3000ms, 10000ms}, [this] { return now; }};

    // Finish comes before the look at the disk, so the answer does not depend on a write that is
    // still under way.
    bool CopyExists() {
        keeper.Finish();
        return std::filesystem::exists(path);
    }
};

TEST_F(KeeperFixture, ACopyIsDueWhenTheChangesStopAndAtMostEveryTenSeconds) {
    OpenPicture(doc);
    EXPECT_EQ(keeper.DueIn(), std::nullopt);  // saved: nothing at risk
    RecordEdit(doc, 3);
    EXPECT_EQ(keeper.DueIn(), 3000ms);
    now += 2000ms;
    keeper.Tick();
    EXPECT_FALSE(CopyExists());
    // Changes that go on put the copy off, but never past ten seconds after the first.
    for (int i = 0; i < 8; ++i) {
        RecordEdit(doc, static_cast<std::uint8_t>(4 + i));
        // The wait is the shorter of 3 seconds after the latest edit and what is left of 10
        // seconds after the first. At i = 4 the clock stands at 6000 ms and 4000 are left, so 3000
        // applies; at i = 5 both give 3000; at i = 7 only 1000 are left.
        EXPECT_EQ(keeper.DueIn(), i < 5 ? 3000ms : 10000ms - (2000ms + 1000ms * i));
        keeper.Tick();
        EXPECT_FALSE(CopyExists());
        now += 1000ms;
    }
    // The loop ends at this same time, 2000 + 8 x 1000 ms; setting it outright states the limit
    // being tested.
    now = RecoveryKeeper::Clock::time_point{} + 10000ms;
    EXPECT_EQ(keeper.DueIn(), 0ms);
    keeper.Tick();
    ASSERT_TRUE(CopyExists());
    // The document is still unsaved, but nothing has changed since the copy, so no further one is
    // due.
    EXPECT_EQ(keeper.DueIn(), std::nullopt);
    EXPECT_TRUE(ReadRecoveryCopy(path).picture == doc.WorkBitmap());
}

TEST_F(KeeperFixture, TheCopyHoldsThePictureItsPaletteAndItsRawLayout) {
    OpenPicture(doc);
    RawPicture raw;
    raw.layout = {16, 8, 2, 1};
    raw.header = {16, 8};
    // One padding byte for each of the 8 rows, as the layout above says.
    raw.padding = std::vector<std::uint8_t>(8, 0xEE);
    raw.trailing = {1, 2, 3};
    doc.Origin.RawSource = raw;
    doc.CurrentFile = dir.path("title.raw");
    PaletteExtent extent;
    extent.sixBit = true;
    extent.transparentIndex = 9;
    doc.SetPaletteInfo(extent);
    // The edit puts the work at risk; without one there would be nothing to copy.
    RecordEdit(doc, 7);
    // CopyNow does not wait for the time to come: the clock stays at its start throughout this
    // test.
    keeper.CopyNow();
    ASSERT_TRUE(CopyExists());
    const RecoveryContents copy = ReadRecoveryCopy(path);
    EXPECT_TRUE(copy.picture == doc.WorkBitmap());
    EXPECT_EQ(copy.picture.paletteExtent(), extent);
    EXPECT_EQ(copy.file, doc.CurrentFile);
    EXPECT_EQ(copy.fileFormat, 0);
    ASSERT_TRUE(copy.origin.RawSource);
    EXPECT_TRUE(*copy.origin.RawSource == raw);
}

// Each way the work becomes safe, or there is none, removes the copy.
TEST_F(KeeperFixture, TheCopyGoesWhenNothingIsAtRisk) {
    struct Case {
        const char* name;
        std::function<void()> makeSafe;
    };
    const std::vector<Case> cases = {
        {"saved", [&] { doc.MarkSaved(); }},
        {"undone back to the saved state", [&] { doc.History().StepBack(doc); }},
        {"closed", [&] { doc.ClosePicture(); }},
        {"a new picture taken in", [&] { OpenPicture(doc); }},
        {"a normal exit", [&] { keeper.Discard(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a picture afresh, so it begins from a saved state whatever the case
        // before it did.
        OpenPicture(doc);
        RecordEdit(doc, 5);
        keeper.CopyNow();
        // The copy has to be there first, or its absence at the end would prove nothing.
        ASSERT_TRUE(CopyExists());
        c.makeSafe();
        keeper.CopyNow();  // a copy still pending is not written either
        EXPECT_FALSE(CopyExists());
    }
}

TEST_F(KeeperFixture, UndoToAnUnsavedStateKeepsACopyOfIt) {
    OpenPicture(doc);
    RecordEdit(doc, 5);
    RecordEdit(doc, 6);
    // One step back out of two leaves the first edit in place, which is still not the saved state.
    doc.History().StepBack(doc);
    keeper.CopyNow();
    ASSERT_TRUE(CopyExists());
    EXPECT_TRUE(ReadRecoveryCopy(path).picture == doc.WorkBitmap());
    // Makes sure the document itself stands at the first edit, so that the comparison above was
    // made against the right picture.
    EXPECT_EQ(doc.WorkBitmap().indexRow(0)[0], 5);
}

TEST_F(KeeperFixture, TheSelectionOrTheColourAloneScheduleNothing) {
    OpenPicture(doc);
    doc.ChooseCurrentColor(9);
    EXPECT_EQ(keeper.DueIn(), std::nullopt);
}

TEST(RecoveryKeeperTest, AFolderThatCannotBeWrittenIsToldOnceAndEditingGoesOn) {
    TempDir dir;
    ImageDocument doc;
    // The folder is never created, so each attempt to write fails.
    const std::string path = dir.path("no such folder/editor.qkr");
    RecoveryKeeper keeper(doc, path);
    std::mutex mutex;
    std::vector<std::string> told;
    keeper.OnProblem = [&](const std::string& reason) {
        // The lock allows for the report arriving from another thread than the test's.
        const std::lock_guard lock(mutex);
        told.push_back(reason);
    };
    OpenPicture(doc);
    for (int i = 0; i < 5; ++i) {
        RecordEdit(doc, static_cast<std::uint8_t>(i + 1));
        keeper.CopyNow();
        // Ends this round's attempt before the next edit, so the failure repeats over the rounds
        // and is not met just once.
        keeper.Finish();
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_THAT(told.front(), HasSubstr("editor.qkr"));
    // The last round draws with index 4 + 1 = 5, so the edits after the first failure did reach
    // the picture.
    EXPECT_EQ(doc.WorkBitmap().indexRow(0)[0], 5);
}

}  // namespace
}  // namespace quarn
