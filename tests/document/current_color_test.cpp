#include <gtest/gtest.h>

#include "document/current_color.h"
#include "document/image_document.h"
#include "screen/screen_view.h"

using namespace quarn;

namespace {

TEST(ColorDistance, SumsTheComponentDifferencesAndIgnoresTheTopByte) {
    EXPECT_EQ(ColorDistance(PackColor(0, 0, 0), PackColor(255, 255, 255)), 765);
    EXPECT_EQ(ColorDistance(PackColor(10, 20, 30), PackColor(13, 18, 30)), 5);
    EXPECT_EQ(ColorDistance(0xFF000000u | PackColor(1, 2, 3), PackColor(1, 2, 3)), 0);
}

// Entries of the test palette: 0 black, 1 and 2 the same grey, 3 a grey of its own; the rest far
// away in red.
ImageDocument& WithPalette(ImageDocument& doc) {
    Palette colors;
    colors.fill(PackColor(255, 0, 0));
    colors[0] = PackColor(0, 0, 0);
    colors[1] = PackColor(100, 100, 100);
    colors[2] = PackColor(100, 100, 100);
    colors[3] = PackColor(110, 110, 110);
    doc.InstallPalette(colors);
    return doc;
}

TEST(NearestPaletteIndex, ExactMatchFirstThenLeastDistanceLowestIndexOnTies) {
    ImageDocument doc;
    ScreenView screen{doc};
    WithPalette(doc);
    struct Case {
        PackedColor color;
        int expected;
    } cases[] = {
        {PackColor(100, 100, 100), 1},  // exact: the first of two equal entries
        {PackColor(255, 0, 0), 4},      // exact: the first of the many reds
        {PackColor(0, 0, 0), 0},       {PackColor(104, 104, 104), 1},  // nearer to 100 than to 110
        {PackColor(105, 105, 105), 1},  // a tie between 1 (and 2) and 3: the lowest index
        {PackColor(106, 106, 106), 3}, {PackColor(5, 0, 0), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(NearestPaletteIndex(doc, c.color), c.expected) << c.color;
}

TEST(ApplyCurrentColor, GivesThePicturesCanvasThePenAndASolidBrushOfTheCurrentEntry) {
    ImageDocument doc;
    WithPalette(doc);
    doc.ChooseCurrentColor(2);  // the second of two equal greys
    doc.WorkCanvas.setBrushStyle(BrushStyle::Clear);
    ApplyCurrentColor(doc);
    for (const Canvas* canvas : {&doc.WorkCanvas}) {
        EXPECT_EQ(canvas->pen().paint, Paint::Index(2));
        EXPECT_EQ(canvas->brush().paint, Paint::Index(2));
        EXPECT_EQ(canvas->brush().style, BrushStyle::Solid);
    }
}

// The current colour is read from the palette each time: it follows an edit of the entry with no
// one to refresh it, and the entry stays the one chosen.
TEST(CurrentColor, IsThePaletteColourOfTheCurrentEntryNow) {
    ImageDocument doc;
    WithPalette(doc);
    doc.ChooseCurrentColor(2);
    EXPECT_EQ(CurrentColor(doc), PackColor(100, 100, 100));
    Palette edited = doc.PaletteColors();
    edited[2] = PackColor(1, 2, 3);
    doc.InstallPalette(edited);
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 2);
    EXPECT_EQ(CurrentColor(doc), PackColor(1, 2, 3));
    doc.ChooseCurrentColor(256 + 3);
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 3);
    EXPECT_EQ(CurrentColor(doc), PackColor(110, 110, 110));
}

TEST(BackgroundIndexOf, IsTheChosenEntryElseTheEntryNearestBlackNow) {
    ImageDocument doc;
    WithPalette(doc);
    EXPECT_EQ(BackgroundIndexOf(doc), 0) << "black itself";
    Palette noBlack = doc.PaletteColors();
    noBlack[0] = PackColor(200, 200, 200);
    noBlack[5] = PackColor(10, 0, 0);
    noBlack[6] = PackColor(10, 0, 0);
    doc.InstallPalette(noBlack);
    EXPECT_EQ(BackgroundIndexOf(doc), 5) << "the first of the two entries nearest to black";
    doc.Tools.BackgroundIndex = 2;
    EXPECT_EQ(BackgroundIndexOf(doc), 2) << "a chosen entry stays, equal colours or not";
}

}  // namespace
