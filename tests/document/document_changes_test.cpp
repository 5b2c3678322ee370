// The document tells its observers what changed, once a batch, after the change is made.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "document/document_follower.h"
#include "document/image_document.h"
#include "document/undo_history.h"
#include "support/indexed_picture.h"

using namespace quarn;

namespace {

// Collects the notices a document gives, in order. The callback holds this, so a Notices object
// must stay where it was built, and the document must outlive it.
struct Notices {
    explicit Notices(ImageDocument& doc)
        : follower(doc, [this](const DocumentChanges& changes) { told.push_back(changes); }) {}
    // Declared before the follower, so the list exists before the first notice can arrive and is
    // destroyed after the follower has gone.
    std::vector<DocumentChanges> told;
    DocumentFollower follower;
};

// The cases share one document and run in order: the picture closed by the last is the one started
// by the first. A whole new picture is told by its flag, with the area left empty.
TEST(DocumentChanges, EachOperationTellsWhatItTouched) {
    ImageDocument doc;
    Notices notices(doc);
    struct Case {
        const char* what;
        void (*operation)(ImageDocument&);
        bool picture, palette;
    } cases[] = {
        {"a new picture", [](ImageDocument& d) { d.StartPicture(8, 4); }, true, true},
        {"a palette", [](ImageDocument& d) { d.InstallPalette(Palette{}); }, false, true},
        {"the palette's facts",
         [](ImageDocument& d) {
             d.SetPaletteInfo({4, 2, {}, false});
         },
         false, true},
        {"a closed picture", [](ImageDocument& d) { d.ClosePicture(); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        notices.told.clear();
        c.operation(doc);
        ASSERT_EQ(notices.told.size(), 1u);
        EXPECT_EQ(notices.told[0].picture, c.picture);
        EXPECT_EQ(notices.told[0].palette, c.palette);
        EXPECT_TRUE(notices.told[0].area.isEmpty());
    }
}

TEST(DocumentChanges, ABatchIsToldOnceWithEverythingItChanged) {
    ImageDocument doc;
    // Done before the observer is attached, so this change is not among the notices counted below.
    doc.ReplacePicture(IndexedPicture(100, 50, {}));
    Notices notices(doc);
    // Twenty bytes fit both areas, whose right and bottom edges are exclusive: 4 * 5 for the first
    // and 2 * 10 for the second.
    const std::vector<std::uint8_t> rows(20, 7);

    doc.BeginChanges();
    doc.WriteIndices({0, 0, 4, 5}, rows.data());
    doc.BeginChanges();  // nested: still one notice, at the outer end
    doc.WriteIndices({10, 20, 12, 30}, rows.data());
    doc.ChooseCurrentColor(3);
    doc.EndChanges();
    EXPECT_TRUE(notices.told.empty()) << "nothing is told inside the batch";
    doc.EndChanges();

    ASSERT_EQ(notices.told.size(), 1u);
    const DocumentChanges& told = notices.told[0];
    EXPECT_EQ(told.area, (Rect{0, 0, 12, 30})) << "the rectangle round both areas";
    EXPECT_TRUE(told.tools);
    EXPECT_FALSE(told.picture);
    EXPECT_FALSE(told.palette);
    // Column 11 of row 25 lies in the second area, so the inner batch's write did reach the
    // bitmap.
    EXPECT_EQ(doc.WorkBitmap().indexRow(25)[11], 7);

    // A whole picture swallows the areas: the observer redraws everything once.
    notices.told.clear();
    doc.BeginChanges();
    doc.WriteIndices({0, 0, 4, 5}, rows.data());
    doc.StartPicture(3, 3);
    doc.EndChanges();
    ASSERT_EQ(notices.told.size(), 1u);
    EXPECT_TRUE(notices.told[0].picture);
    EXPECT_TRUE(notices.told[0].area.isEmpty());
}

TEST(DocumentChanges, EditsAndSavesTellTheHistoryAndTheFile) {
    ImageDocument doc;
    doc.ReplacePicture(IndexedPicture(10, 10, {}));
    Notices notices(doc);
    // PrepareStep comes before the drawing and Push after it, with the rectangle that was drawn.
    // The whole sequence must add up to a single notice.
    doc.History().PrepareStep(doc);
    doc.WorkCanvas.setBrushColor(kWhite);
    doc.WorkCanvas.fillRect({2, 2, 4, 4});
    doc.History().Push(doc, {2, 2, 4, 4});
    ASSERT_EQ(notices.told.size(), 1u) << "the step is one notice";
    EXPECT_EQ(notices.told[0].area, (Rect{2, 2, 4, 4}));
    EXPECT_TRUE(notices.told[0].history);

    notices.told.clear();
    doc.MarkSaved();
    ASSERT_EQ(notices.told.size(), 1u);
    EXPECT_TRUE(notices.told[0].file);
}

// A batch ended by an error still tells what was changed, and leaves the document telling the
// next change at once.
TEST(DocumentChanges, ABatchEndedByAnErrorStillTells) {
    ImageDocument doc;
    Notices notices(doc);
    try {
        // Leaving the try block destroys the batch before the handler is entered, so the notice is
        // already there when the checks run.
        const ChangeBatch batch(doc);
        doc.StartPicture(2, 2);
        throw std::runtime_error("refused half-way");
    } catch (const std::runtime_error&) {
    }
    ASSERT_EQ(notices.told.size(), 1u);
    EXPECT_TRUE(notices.told[0].picture);
    // Had the batch stayed open, this change would be held back and the count would remain 1.
    doc.StartPicture(3, 3);
    EXPECT_EQ(notices.told.size(), 2u) << "no batch is left open";
}

// An observer that goes while the document tells a change is not told afterwards; the others are.
TEST(DocumentChanges, AnObserverRemovedWhileTellingIsToldNoMore) {
    ImageDocument doc;
    int second = 0;
    // Declared ahead of the first follower, whose callback refers to it, so it is still alive for
    // as long as that callback can run.
    std::unique_ptr<DocumentFollower> later;
    DocumentFollower first(doc, [&](const DocumentChanges&) { later.reset(); });
    later = std::make_unique<DocumentFollower>(doc, [&](const DocumentChanges&) { ++second; });
    doc.StartPicture(2, 2);
    // Zero also shows the order of telling: the first follower was attached first and removed the
    // second before its turn came.
    EXPECT_EQ(second, 0);
    EXPECT_EQ(later, nullptr);
    // The callback resets a pointer that is already null, which does nothing.
    doc.StartPicture(3, 3);  // nobody left but the first
}

}  // namespace
