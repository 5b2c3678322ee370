#include "operations/new_image.h"
#include "support/palette_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "document/document_follower.h"
#include "document/image_document.h"
#include "screen/screen_view.h"
#include "support/distinct_palette.h"
#include "support/history_steps.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

// 256 distinct colours, none of them black except where a test puts it.
bool AllBytesAre(const IndexView& bytes, std::uint8_t value) {
    return std::all_of(bytes.begin(), bytes.end(), [value](std::uint8_t b) { return b == value; });
}

bool AllColoursAre(const Bitmap& bitmap, PackedColor colour) {
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.colorAt(x, y) != colour) return false;
    return true;
}

// A document in the state the New Image dialog leaves it after Create: an old picture still in
// place (another size, true colour after a resize, a selection, an undo history), and the choice
// of a 320 x 200 picture under a palette file of its own.
class BuildNewImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.ZoomFactor = 1;
        oldPalette.fill(PackColor(9, 9, 9));
        oldPalette[200] = PackColor(250, 0, 0);
        Bitmap old(100, 70, PixelFormat::TrueColor);
        old.fill(PackColor(1, 2, 3));
        doc.InstallPicture(std::move(old));
        doc.InstallPalette(oldPalette);
        doc.Tools.HasSelection = true;
        doc.Tools.Selection = {2, 60, 3, 50};
        RecordHistory(doc, 4, 4);
        doc.MarkEdited();
        doc.Tools.CurrentColorIndex = 17;

        choice.width = 320;
        choice.height = 200;
        choice.palettePath = dir.write("new.pal", FileBytesOf(newPalette));
        panelRepaints = 0;
    }

    ImageDocument doc;
    ScreenView screen{doc};
    TempDir dir;
    Palette oldPalette{};
    Palette newPalette = DistinctPalette();
    // The palette notices the document sent: what repaints the palette panel.
    int panelRepaints = 0;
    DocumentFollower paletteNotices{doc, [this](const DocumentChanges& changes) {
                                        if (changes.palette) ++panelRepaints;
                                    }};
    NewImageChoice choice;
};

TEST_F(BuildNewImageTest, FillsTheNewSizeWithTheChosenEntryUnderTheChosenPalette) {
    choice.color = newPalette[77];
    BuildNewImage(doc, choice);

    EXPECT_EQ(doc.WorkBitmap().format(), PixelFormat::Indexed8);
    EXPECT_EQ(doc.WorkBitmap().width(), 320);
    EXPECT_EQ(doc.WorkBitmap().height(), 200);
    EXPECT_EQ(doc.WorkBitmap().palette(), newPalette);
    EXPECT_EQ(doc.PaletteColors(), newPalette);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(doc.PaletteEntries()[i].Color, newPalette[i]);
    EXPECT_EQ(panelRepaints, 1);

    ASSERT_EQ(doc.Pixels().size(), 320u * 200u);
    EXPECT_TRUE(AllBytesAre(doc.Pixels(), 77));
    EXPECT_EQ(doc.WorkBitmap().indexRow(199)[319], 77);
    EXPECT_EQ(doc.Tools.BackgroundIndex, 77);
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 0);

    EXPECT_EQ(screen.ViewBitmap.width(), 320);
    EXPECT_EQ(screen.ViewBitmap.height(), 200);

    EXPECT_FALSE(doc.Tools.HasSelection);
    EXPECT_EQ(doc.History().Top(), 0);
    EXPECT_TRUE(doc.ImageSaved());
    EXPECT_FALSE(doc.HasUnsavedChanges()) << "a new picture has nothing unsaved";
}

TEST_F(BuildNewImageTest, TheOldSelectionLeavesNoOutlineOnTheNewPicture) {
    choice.color = newPalette[10];
    BuildNewImage(doc, choice);
    // The dotted black outline of the old selection would show in the view picture.
    EXPECT_TRUE(AllColoursAre(screen.ViewBitmap, newPalette[10]));
}

TEST_F(BuildNewImageTest, TheFillIsTheNearestEntryToTheChosenColour) {
    Palette palette = DistinctPalette();
    palette[30] = PackColor(100, 100, 100);
    palette[31] = PackColor(104, 100, 100);  // as far from (102, 100, 100) as entry 30
    palette[40] = PackColor(0, 0, 1);
    palette[41] = PackColor(0, 0, 0);  // black, but entry 40 is nearer to (0, 0, 1) itself
    palette[50] = PackColor(20, 20, 20);
    palette[51] = PackColor(20, 20, 20);  // the same colour twice: the first one is taken
    choice.palettePath = dir.write("near.pal", FileBytesOf(palette));

    struct Case {
        PackedColor chosen;
        int entry;
    };
    for (const Case& c : {Case{PackColor(102, 100, 100), 30}, Case{PackColor(0, 0, 1), 40},
                          Case{PackColor(0, 0, 0), 41}, Case{PackColor(20, 20, 20), 50},
                          Case{PackColor(21, 20, 19), 50}}) {
        SCOPED_TRACE(c.entry);
        choice.color = c.chosen;
        BuildNewImage(doc, choice);
        EXPECT_TRUE(AllBytesAre(doc.Pixels(), static_cast<std::uint8_t>(c.entry)));
        EXPECT_EQ(doc.Tools.BackgroundIndex, c.entry);
    }
}

TEST_F(BuildNewImageTest, EachStockSizeGivesPictureAndBufferOfThatSize) {
    struct Size {
        int width;
        int height;
    };
    for (const Size& size : {Size{640, 480}, Size{320, 200}, Size{256, 256}, Size{160, 120}}) {
        SCOPED_TRACE(size.width);
        choice.width = size.width;
        choice.height = size.height;
        choice.color = newPalette[3];
        BuildNewImage(doc, choice);
        EXPECT_EQ(doc.WorkBitmap().width(), size.width);
        EXPECT_EQ(doc.WorkBitmap().height(), size.height);
        EXPECT_EQ(doc.Pixels().size(), static_cast<std::size_t>(size.width) * size.height);
        EXPECT_TRUE(AllBytesAre(doc.Pixels(), 3));
        EXPECT_TRUE(AllColoursAre(doc.WorkBitmap(), newPalette[3]));
    }
}

TEST_F(BuildNewImageTest, APaletteFileThatCannotBeReadKeepsTheDocumentsPalette) {
    for (const std::string& path : {dir.path("missing.pal"), std::string(), dir.path("")}) {
        SCOPED_TRACE(path);
        choice.palettePath = path;
        choice.color = PackColor(240, 10, 10);  // nearest in the old palette: entry 200
        BuildNewImage(doc, choice);
        EXPECT_EQ(doc.PaletteColors(), oldPalette);
        EXPECT_EQ(doc.WorkBitmap().palette(), oldPalette);
        EXPECT_TRUE(AllBytesAre(doc.Pixels(), 200));
        EXPECT_EQ(doc.Tools.BackgroundIndex, 200);
    }
}

}  // namespace
