// The tools write and read palette indices: under a palette that repeats colours on purpose, the
// entry chosen is the entry written, Fill takes the area of one index and Pick Color the index
// under the pointer.

#include <algorithm>
#include <optional>
#include <string>

#include "tool_fixture.h"

using namespace quarn;

namespace {

// Entries 7, 150 and 200 share one colour and 201 repeats the background's colour (entry 20);
// entries 30 and 31 are both black. Every other entry is a colour of its own.
constexpr int kBackground = 20;
constexpr int kLikeBackground = 201;

Palette RepeatingPalette() {
    Palette palette = DistinctPalette();
    palette[150] = palette[7];
    palette[200] = palette[7];
    palette[kLikeBackground] = palette[kBackground];
    palette[30] = kBlack;
    palette[31] = kBlack;
    return palette;
}

class ToolIndicesTest : public ToolFixture {
protected:
    // A picture of the background entry, with columns [bandLeft, bandRight) of entry band: shown
    // afresh, nothing unsaved, no history.
    void LoadPicture(int bandLeft = 0, int bandRight = 0, int band = kBackground) {
        Bitmap picture(kWidth, kHeight);
        picture.setPalette(RepeatingPalette());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.indexRow(y)[x] =
                    static_cast<std::uint8_t>(x >= bandLeft && x < bandRight ? band : kBackground);
        doc.ReplacePicture(picture);
        doc.History().Reset();
        screen.PresentImage();
        doc.MarkSaved();
        loaded.assign(doc.Pixels().begin(), doc.Pixels().end());
    }

    // The picture's pixels, inside the view's top-left corner at 1X: on the view, is every pixel
    // either the picture's own index or one of the allowed ones, and how many are `index`?
    int ViewPixelsOf(int index, std::initializer_list<int> alsoAllowed = {}) {
        int count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int shown = screen.ViewBitmap.indexRow(y)[x];
                count += shown == index;
                const bool allowed =
                    shown == WorkAt(x, y) || shown == index ||
                    std::find(alsoAllowed.begin(), alsoAllowed.end(), shown) != alsoAllowed.end();
                if (!allowed) {
                    ADD_FAILURE() << "the view shows " << shown << " at " << x << ", " << y;
                    return count;
                }
            }
        return count;
    }
};

struct ToolCase {
    const char* name;
    Tool tool;
    int penSize;
    int fillMode;
    std::vector<std::pair<int, int>> points;
};

const ToolCase kToolCases[] = {
    {"Brush", Tool::Brush, 5, 0, {{30, 30}, {60, 40}, {90, 35}}},
    {"ThinBrush", Tool::Brush, 1, 0, {{30, 30}, {60, 40}}},
    {"Line", Tool::Line, 10, 0, {{20, 100}, {90, 150}, {150, 130}}},
    {"RectangleOutline", Tool::Rectangle, 1, 0, {{40, 40}, {120, 90}}},
    {"RectangleFilled", Tool::Rectangle, 1, 1, {{120, 90}, {40, 40}}},
    {"EllipseOutline", Tool::Ellipse, 1, 0, {{40, 40}, {120, 90}}},
    {"EllipseFilled", Tool::Ellipse, 1, 1, {{40, 40}, {120, 90}}},
    {"Fill", Tool::Fill, 1, 0, {{5, 5}}},
};

// The chosen entry: a later one of three equal colours, the middle one, the first one, and one
// whose colour is the background's own (drawn as a colour it would change nothing at all).
const int kChosen[] = {200, 150, 7, kLikeBackground};

TEST_F(ToolIndicesTest, EveryToolWritesTheChosenIndexAndShowsIt) {
    const int white = screen.ViewBitmap.nearestIndex(kWhite);  // the rubber bands' hatch
    for (const ToolCase& c : kToolCases) {
        for (int chosen : kChosen) {
            SCOPED_TRACE(std::string(c.name) + ", entry " + std::to_string(chosen));
            LoadPicture();
            doc.ChooseCurrentColor(chosen);
            doc.Tools.PenSize = c.penSize;
            doc.Tools.ShapeFillMode = c.fillMode;
            machine.CurrentTool = c.tool;
            machine.Press(PointerButton::Left, c.points.front().first, c.points.front().second);
            for (std::size_t i = 1; i < c.points.size(); ++i)
                machine.Move(c.points[i].first, c.points[i].second);
            // While the button is held, the feedback on the view is drawn with the chosen index.
            const bool hatched = c.tool == Tool::Rectangle || c.tool == Tool::Ellipse;
            EXPECT_GT(hatched ? ViewPixelsOf(chosen, {white}) : ViewPixelsOf(chosen), 0);
            machine.Release(PointerButton::Left, c.points.back().first, c.points.back().second);

            int written = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    if (PixelAt(x, y) == LoadedAt(x, y)) continue;
                    ++written;
                    ASSERT_EQ(PixelAt(x, y), chosen) << x << ", " << y;
                }
            EXPECT_GT(written, 0);
            EXPECT_EQ(doc.History().Top(), 1);
            EXPECT_FALSE(doc.ImageSaved());
            // What the view shows now is what would be saved.
            for (int y = 0; y < kHeight; ++y)
                ASSERT_TRUE(std::equal(doc.Pixels().begin() + y * kWidth,
                                       doc.Pixels().begin() + (y + 1) * kWidth,
                                       screen.ViewBitmap.indexRow(y)))
                    << "row " << y;
            // Undo gives the loaded bytes back.
            Undo();
            EXPECT_EQ(doc.Pixels(), loaded);
        }
    }
}

// An area of one colour made of two entries is two areas: the fill takes the one of the index
// under the pointer, even when the chosen entry has that colour too.
TEST_F(ToolIndicesTest, FillFillsTheConnectedAreaOfOneIndex) {
    struct Case {
        int chosen;
        int x;  // the press, on row 50
        int leftAfter, bandAfter, rightAfter;
    };
    // Columns 0..99 and 140..319 hold the background, 100..139 kLikeBackground: one colour.
    const Case cases[] = {
        {200, 10, 200, kLikeBackground, kBackground},
        {kLikeBackground, 10, kLikeBackground, kLikeBackground, kBackground},
        {7, 120, kBackground, 7, kBackground},
        {kBackground, 120, kBackground, kBackground, kBackground},
        {150, 300, kBackground, kLikeBackground, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.chosen) + " at " + std::to_string(c.x));
        LoadPicture(100, 140, kLikeBackground);
        doc.ChooseCurrentColor(c.chosen);
        Click(Tool::Fill, c.x, 50);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int want = x < 100 ? c.leftAfter : x < 140 ? c.bandAfter : c.rightAfter;
                ASSERT_EQ(PixelAt(x, y), want) << x << ", " << y;
            }
        EXPECT_EQ(doc.History().Top(), 1) << "a fill is a step even when it changes nothing";
    }
}

TEST_F(ToolIndicesTest, PickColorPicksTheIndexUnderThePointer) {
    struct Case {
        int zoom;
        int x, y;  // view point
        int picked;
    };
    // Picture pixels (100, 100), (101, 100), (102, 100) hold 200, 7 and kLikeBackground.
    const Case cases[] = {
        {1, 100, 100, 200},
        {1, 101, 100, 7},
        {1, 102, 100, kLikeBackground},
        {1, 103, 100, kBackground},
        {4, 4 * 100 + 3, 4 * 100 + 2, 200},
        {4, 4 * 102 + 1, 4 * 100 + 3, kLikeBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zoom) + "X at " + std::to_string(c.x));
        LoadPicture();
        Bitmap picture = doc.WorkBitmap();
        picture.indexRow(100)[100] = 200;
        picture.indexRow(100)[101] = 7;
        picture.indexRow(100)[102] = kLikeBackground;
        doc.ReplacePicture(picture);
        screen.ZoomFactor = c.zoom;
        screen.PresentImage();
        doc.ChooseCurrentColor(0);
        const int picksBefore = picks;
        Click(Tool::PickColor, c.x, c.y);
        EXPECT_EQ(doc.Tools.CurrentColorIndex, c.picked);
        EXPECT_EQ(picks, picksBefore + 1);
        EXPECT_EQ(CurrentColor(doc), RepeatingPalette()[static_cast<std::size_t>(c.picked)]);
        EXPECT_EQ(doc.WorkCanvas.brush().paint, Paint::Index(c.picked));
        screen.ZoomFactor = 1;
    }

    // What was picked is what the next stroke writes: the twin of the background shows as a
    // change of the file's bytes, not as no change at all.
    LoadPicture(0, 1, kLikeBackground);
    Click(Tool::PickColor, 0, 0);
    ASSERT_EQ(doc.Tools.CurrentColorIndex, kLikeBackground);
    doc.Tools.PenSize = 1;
    Drag(Tool::Brush, {{10, 10}, {40, 10}});
    for (int x = 10; x < 40; ++x) EXPECT_EQ(PixelAt(x, 10), kLikeBackground) << x;
}

TEST_F(ToolIndicesTest, DeleteClearsToTheBackgroundIndex) {
    struct Case {
        const char* name;
        std::optional<int> background;
        int cleared;
    };
    const Case cases[] = {
        {"the entry New image filled with", kLikeBackground, kLikeBackground},
        {"a later entry of a repeated colour", 200, 200},
        {"none chosen: the first entry of black", std::nullopt, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPicture();
        doc.Tools.BackgroundIndex = c.background;
        Drag(Tool::Select, {{10, 10}, {50, 30}});
        ASSERT_TRUE(machine.DeleteSelectedArea());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= 10 && x < 50 && y >= 10 && y < 30;
                ASSERT_EQ(PixelAt(x, y), inside ? c.cleared : kBackground) << x << ", " << y;
            }
        EXPECT_EQ(screen.ViewBitmap.indexRow(20)[20], c.cleared);
        EXPECT_EQ(doc.History().Top(), 1);
        doc.Tools.HasSelection = false;
    }
}

}  // namespace
