// The region work on the document: a selection lifted, moved, flipped, turned and placed, a picture
// pasted into place, the whole picture flipped, turned and cropped, each checked pixel by pixel
// against a plain reference on a picture whose palette repeats colours; what the undo history keeps
// of a region's move; and what the screen shows of a floating region.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "document/selection_area.h"
#include "tool_fixture.h"
#include "tools/region_edits.h"

using namespace quarn;

namespace {

// A 24 x 16 picture of varied indices under a palette in which every colour stands at two
// indices (i and i + 128): a region moved by colour instead of by index would lose half of them.
Bitmap RepeatingPicture() {
    Palette palette{};
    for (int i = 0; i < 128; ++i) palette[i] = palette[i + 128] = PackColor(i, 255 - i, i * 2);
    Bitmap picture(24, 16);
    picture.setPalette(palette);
    PaletteExtent extent;
    extent.count = 200;
    extent.transparentIndex = 131;
    picture.setPaletteExtent(extent);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            picture.indexRow(y)[x] = static_cast<std::uint8_t>((x * 37 + y * 101) % 256);
    return picture;
}

// The index of a region transformed by `how` at (u, v), read from the untransformed region of
// w x h through at(x, y).
using Reader = std::function<int(int, int)>;
Reader Transformed(std::optional<Reshape> how, int w, int h, Reader at) {
    if (!how) return at;
    switch (*how) {
        case Reshape::FlipHorizontal:
            return [=](int u, int v) { return at(w - 1 - u, v); };
        case Reshape::FlipVertical:
            return [=](int u, int v) { return at(u, h - 1 - v); };
        case Reshape::TurnRight:
            return [=](int u, int v) { return at(v, h - 1 - u); };
        case Reshape::TurnLeft:
            return [=](int u, int v) { return at(w - 1 - v, u); };
        case Reshape::TurnHalf:
            return [=](int u, int v) { return at(w - 1 - u, h - 1 - v); };
    }
    return at;
}

struct RegionFixture : ::testing::Test {
    ImageDocument doc;
    Bitmap original = RepeatingPicture();
    static constexpr int kBackground = 200;

    void SetUp() override {
        doc.ReplacePicture(original);
        doc.Tools.BackgroundIndex = kBackground;
        doc.MarkSaved();
    }
    void Select(int left, int top, int right, int bottom) {
        SelectArea(doc, {left, top, right, bottom});
    }
    int OriginalAt(int x, int y) const { return original.indexRow(y)[x]; }
    void ExpectPicture(const std::function<int(int, int)>& expected, const char* what) {
        ASSERT_EQ(doc.ImageWidth(), original.width()) << what;
        for (int y = 0; y < doc.ImageHeight(); ++y)
            for (int x = 0; x < doc.ImageWidth(); ++x)
                ASSERT_EQ(doc.WorkBitmap().indexRow(y)[x], expected(x, y))
                    << what << " at " << x << ", " << y;
        EXPECT_EQ(doc.PaletteColors(), original.palette()) << what;
        EXPECT_EQ(doc.PaletteInfo(), original.paletteExtent()) << what;
    }
};

// A selection lifted (moved or copied), moved by (dx, dy), perhaps flipped or turned, perhaps
// without the background, then placed: every pixel is the reference's, clipped at each edge.
TEST_F(RegionFixture, LiftedRegionsArePlacedAsThePlainReferenceHasThem) {
    struct Case {
        const char* name;
        Rect selection;
        int dx, dy;
        bool copy;
        std::optional<Reshape> how;
        bool leaveOut;
    };
    const Case cases[] = {
        {"moved right and down", {2, 3, 8, 7}, 5, 4, false, std::nullopt, false},
        {"moved one pixel", {2, 3, 8, 7}, 1, 0, false, std::nullopt, false},
        {"copied", {2, 3, 8, 7}, 9, 1, true, std::nullopt, false},
        {"past the left edge", {4, 2, 10, 9}, -7, 0, false, std::nullopt, false},
        {"past the top edge", {4, 2, 10, 9}, 0, -5, false, std::nullopt, false},
        {"past the right edge", {14, 2, 22, 9}, 6, 1, false, std::nullopt, false},
        {"past the bottom edge", {3, 10, 9, 16}, 0, 3, true, std::nullopt, false},
        {"flipped left to right", {1, 1, 8, 6}, 0, 0, false, Reshape::FlipHorizontal, false},
        {"flipped top to bottom", {1, 1, 8, 6}, 3, 2, false, Reshape::FlipVertical, false},
        {"turned right, not square", {2, 2, 9, 6}, 0, 0, false, Reshape::TurnRight, false},
        {"turned left", {2, 2, 9, 6}, 4, 3, false, Reshape::TurnLeft, false},
        {"turned half", {5, 5, 12, 9}, 0, 0, false, Reshape::TurnHalf, false},
        {"without the background", {0, 0, 6, 6}, 10, 5, true, std::nullopt, true},
        {"selected past the picture's edge", {20, 12, 30, 20}, -6, -4, false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // One index of the selection is the background's: left out when asked.
        doc.ReplacePicture(original);
        Bitmap withBackground = original;
        const Rect s = ClipToPicture(c.selection, 24, 16);
        withBackground.indexRow(s.top)[s.left] = kBackground;
        doc.ReplacePicture(withBackground);
        doc.History().Reset();  // as a load leaves it
        const Bitmap before = doc.WorkBitmap();
        Select(c.selection.left, c.selection.top, c.selection.right, c.selection.bottom);
        ASSERT_TRUE(LiftSelection(doc, c.copy));
        EXPECT_FALSE(doc.Tools.HasSelection) << "the region stands for the selection";
        ASSERT_TRUE(MoveFloatingRegion(doc, c.dx, c.dy));
        if (c.how) {
            ASSERT_TRUE(ReshapeRegionOrPicture(doc, *c.how));
        }
        if (c.leaveOut) SetLeaveOutBackground(doc, true);
        ASSERT_TRUE(doc.WorkBitmap() == before) << "nothing is written while it floats";
        const FloatingRegion region = *doc.Floating();
        ASSERT_TRUE(PlaceFloatingRegion(doc));
        EXPECT_FALSE(doc.Floating());

        const int w = s.width(), h = s.height();
        const Reader source = Transformed(
            c.how, w, h, [&](int u, int v) { return before.indexRow(s.top + v)[s.left + u]; });
        const int regionW = region.Pixels.width(), regionH = region.Pixels.height();
        ExpectPicture(
            [&](int x, int y) {
                const int u = x - region.X, v = y - region.Y;
                if (u >= 0 && v >= 0 && u < regionW && v < regionH) {
                    const int index = source(u, v);
                    if (!c.leaveOut || index != kBackground) return index;
                }
                const bool inHole = x >= s.left && x < s.right && y >= s.top && y < s.bottom;
                if (inHole && !c.copy) return kBackground;
                return static_cast<int>(before.indexRow(y)[x]);
            },
            c.name);
        EXPECT_EQ(SelectedArea(doc), ClipToPicture(region.Area(), 24, 16))
            << "the placed part is selected";

        // One step of Undo gives the picture back, Redo the placed one.
        const Bitmap placed = doc.WorkBitmap();
        ASSERT_TRUE(doc.History().Undo(doc).restored);
        EXPECT_TRUE(doc.WorkBitmap() == before);
        ASSERT_TRUE(doc.History().Redo(doc).restored);
        EXPECT_TRUE(doc.WorkBitmap() == placed);
    }
}

// Escape's drop, and a lift placed back where it came from, leave the picture as it was and
// unchanged for the closing question.
TEST_F(RegionFixture, ARegionDroppedOrPutBackChangesNothing) {
    Select(3, 3, 10, 9);
    ASSERT_TRUE(LiftSelection(doc, false));
    MoveFloatingRegion(doc, 4, 4);
    ASSERT_TRUE(DropFloatingRegion(doc));
    EXPECT_TRUE(doc.WorkBitmap() == original);
    EXPECT_FALSE(doc.HasUnsavedChanges());

    Select(3, 3, 10, 9);
    ASSERT_TRUE(LiftSelection(doc, true));
    MoveFloatingRegion(doc, 2, 0);
    MoveFloatingRegion(doc, -2, 0);
    ASSERT_TRUE(PlaceFloatingRegion(doc));
    EXPECT_TRUE(doc.WorkBitmap() == original);
    EXPECT_FALSE(doc.HasUnsavedChanges()) << "a copy put back where it was is no edit";
    EXPECT_FALSE(doc.History().CanUndo());
}

// A picture pasted into place floats clipped by the picture's edges and writes nothing outside.
TEST_F(RegionFixture, APastedPictureIsClippedAtEachEdge) {
    Bitmap pasted(10, 6);
    pasted.setPalette(original.palette());
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) pasted.indexRow(y)[x] = static_cast<std::uint8_t>(130 + x + y);
    struct Case {
        const char* name;
        int x, y;
    };
    for (const Case& c : {Case{"inside", 3, 4}, Case{"over the right and bottom", 18, 12},
                          Case{"over the left and top", -4, -3}}) {
        SCOPED_TRACE(c.name);
        doc.ReplacePicture(original);
        doc.History().Reset();
        ASSERT_TRUE(FloatPastedPicture(doc, pasted, c.x, c.y, false));
        EXPECT_TRUE(doc.WorkBitmap() == original);
        ASSERT_TRUE(PlaceFloatingRegion(doc));
        ExpectPicture(
            [&](int x, int y) {
                const int u = x - c.x, v = y - c.y;
                if (u >= 0 && v >= 0 && u < 10 && v < 6) return 130 + u + v;
                return OriginalAt(x, y);
            },
            c.name);
    }
    EXPECT_FALSE(FloatPastedPicture(doc, pasted, 30, 2, false)) << "wholly outside: nothing";
    EXPECT_FALSE(doc.Floating());
}

// The whole picture flipped and turned when nothing is selected; crop keeps the palette's facts.
TEST_F(RegionFixture, TheWholePictureFlipsTurnsAndCropsAsThePlainReferenceHasIt) {
    const int w = original.width(), h = original.height();
    const Reader at = [&](int x, int y) { return OriginalAt(x, y); };
    for (Reshape how : {Reshape::FlipHorizontal, Reshape::FlipVertical, Reshape::TurnRight,
                        Reshape::TurnLeft, Reshape::TurnHalf}) {
        SCOPED_TRACE(static_cast<int>(how));
        doc.ReplacePicture(original);
        doc.History().Reset();
        ASSERT_TRUE(ReshapeRegionOrPicture(doc, how));
        const bool swaps = how == Reshape::TurnRight || how == Reshape::TurnLeft;
        ASSERT_EQ(doc.ImageWidth(), swaps ? h : w);
        ASSERT_EQ(doc.ImageHeight(), swaps ? w : h);
        const Reader expected = Transformed(how, w, h, at);
        for (int y = 0; y < doc.ImageHeight(); ++y)
            for (int x = 0; x < doc.ImageWidth(); ++x)
                ASSERT_EQ(doc.WorkBitmap().indexRow(y)[x], expected(x, y)) << x << ", " << y;
        EXPECT_EQ(doc.PaletteColors(), original.palette());
        EXPECT_EQ(doc.PaletteInfo(), original.paletteExtent());
        const Bitmap turned = doc.WorkBitmap();
        ASSERT_TRUE(doc.History().Undo(doc).restored);
        EXPECT_TRUE(doc.WorkBitmap() == original);
        ASSERT_TRUE(doc.History().Redo(doc).restored);
        EXPECT_TRUE(doc.WorkBitmap() == turned);
    }

    doc.ReplacePicture(original);
    doc.History().Reset();
    Select(20, 3, 30, 9);  // past the right edge: the part on the picture
    ASSERT_TRUE(CropToSelection(doc));
    ASSERT_EQ(doc.ImageWidth(), 4);
    ASSERT_EQ(doc.ImageHeight(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(doc.WorkBitmap().indexRow(y)[x], OriginalAt(20 + x, 3 + y));
    EXPECT_EQ(doc.PaletteColors(), original.palette());
    EXPECT_EQ(doc.PaletteInfo(), original.paletteExtent()) << "transparent index, palette length";
    EXPECT_FALSE(doc.Tools.HasSelection);
    ASSERT_TRUE(doc.History().Undo(doc).restored);
    EXPECT_TRUE(doc.WorkBitmap() == original);
}

// A region's move keeps the rectangles that changed: for a near move the span of both once, as it
// was (what it became is worked out from that), and for a far one the hole and the placed area
// apart, not the span between them, with the hole's after as one byte and the placed area's after
// as the hole's before: twice the region.
TEST(RegionHistory, AMoveKeepsTheChangedRectanglesOnly) {
    struct Case {
        const char* name;
        int dx, dy;
        std::size_t most;
    };
    const Case cases[] = {
        {"one pixel", 1, 0, 65 * 64 + 1},
        {"far", 300, 200, 2 * 64 * 64 + 1},
        {"diagonal, overlapping", 40, 40, 104 * 104 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDocument doc;
        Bitmap picture(500, 400);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 500; ++x) picture.indexRow(y)[x] = static_cast<std::uint8_t>(x ^ y);
        doc.ReplacePicture(picture);
        doc.Tools.BackgroundIndex = 255;
        const std::size_t before = doc.History().HeldBytes();
        SelectArea(doc, {10, 10, 74, 74});
        ASSERT_TRUE(LiftSelection(doc, false));
        MoveFloatingRegion(doc, c.dx, c.dy);
        ASSERT_TRUE(PlaceFloatingRegion(doc));
        const std::size_t held = doc.History().HeldBytes() - before;
        EXPECT_LE(held, c.most);
        EXPECT_GE(held, 64u * 64);
        const Bitmap placed = doc.WorkBitmap();
        ASSERT_TRUE(doc.History().Undo(doc).restored);
        EXPECT_TRUE(doc.WorkBitmap() == picture);
        ASSERT_TRUE(doc.History().Redo(doc).restored);
        EXPECT_TRUE(doc.WorkBitmap() == placed);
    }
}

// A region too large to keep as it is (over 64 KB before and after) moved: its rectangles are
// packed in bands. Moved far, the placed area's after still points at the hole's before bands and
// the hole's after is one byte, so noise keeps about the region once before and once packed-as-is,
// and a pattern far less. Moved near, the span of both is kept once and what it became not at all,
// so even noise keeps little more than the region. Undo and Redo give back the pictures exactly,
// and so does a Redo from a picture rebuilt out of the history (the slot as the history holds it).
TEST(RegionHistory, ALargeRegionMovedIsKeptAtMostTwice) {
    struct Case {
        const char* name;
        bool noise;
        int dx, dy;
        std::size_t most;
    };
    constexpr std::size_t kRegion = 300 * 300;
    const Case cases[] = {
        {"noise, far", true, 600, 450, 2 * kRegion + 4096},
        {"pattern, far", false, 600, 450, kRegion / 4},
        {"noise, one pixel right", true, 1, 0, 301 * 300 + 4096},
        {"noise, near up and left", true, -3, -2, 303 * 302 + 4096},
        {"pattern, one pixel down", false, 0, 1, kRegion / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDocument doc;
        Bitmap picture(1000, 800);
        std::uint32_t seed = 12345;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1000; ++x) {
                seed = seed * 1664525u + 1013904223u;
                picture.indexRow(y)[x] =
                    static_cast<std::uint8_t>(c.noise ? seed >> 24 : x / 50 + y / 4);
            }
        doc.ReplacePicture(picture);
        doc.Tools.BackgroundIndex = 7;
        const std::size_t before = doc.History().HeldBytes();
        SelectArea(doc, {20, 20, 320, 320});
        ASSERT_TRUE(LiftSelection(doc, false));
        MoveFloatingRegion(doc, c.dx, c.dy);
        ASSERT_TRUE(PlaceFloatingRegion(doc));
        const std::size_t held = doc.History().HeldBytes() - before;
        EXPECT_LE(held, c.most);
        const Bitmap placed = doc.WorkBitmap();
        EXPECT_TRUE(doc.History().PictureAt(doc, 0) == picture);
        EXPECT_TRUE(doc.History().PictureAt(doc, 1) == placed);
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(doc.History().Undo(doc).restored);
            ASSERT_TRUE(doc.WorkBitmap() == picture);
            ASSERT_TRUE(doc.History().Redo(doc).restored);
            ASSERT_TRUE(doc.WorkBitmap() == placed);
        }
    }
}

// What the screen shows of a floating region, redrawn only where it was and where it went, is what
// presenting the whole view afresh shows, at a zoom with the view scrolled; the picture itself
// stays as it was until the region is placed.
struct FloatingOnScreen : ToolFixture {
    void ExpectViewAsPresented(const char* what) {
        const Bitmap shown = screen.ViewBitmap;
        screen.PresentImage();
        ASSERT_EQ(screen.ViewBitmap.width(), shown.width()) << what;
        ASSERT_EQ(screen.ViewBitmap.height(), shown.height()) << what;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(screen.ViewBitmap.indexRow(y)[x], shown.indexRow(y)[x])
                    << what << ": view pixel " << x << ", " << y;
    }
};

TEST_F(FloatingOnScreen, AreaRedrawsShowWhatAWholePresentShows) {
    screen.ZoomFactor = 3;
    screen.PresentImage();
    view.moveBar(ViewPort::Bar::Horizontal, 40);
    doc.Tools.BackgroundIndex = 3;
    SelectArea(doc, {20, 20, 60, 50});
    screen.PresentImage();
    ASSERT_TRUE(LiftSelection(doc, false));
    ExpectViewAsPresented("lifted");
    const std::pair<int, int> moves[] = {{1, 0}, {0, 1}, {-5, 3}, {150, 90}, {-200, -100}, {3, 3}};
    for (const auto& [dx, dy] : moves) {
        MoveFloatingRegion(doc, dx, dy);
        SCOPED_TRACE(testing::Message() << "moved by " << dx << ", " << dy);
        ExpectViewAsPresented("moved");
        if (HasFatalFailure()) return;
    }
    // A scroll redraws the view: the region stays on it.
    view.moveBar(ViewPort::Bar::Horizontal, 10);
    ExpectViewAsPresented("scrolled");
    const FloatingRegion& region = *doc.Floating();
    const Rect shown = screen.MagnifiedOnView({5, region.Y + 1, 6, region.Y + 2}, 3);
    ASSERT_GE(shown.left, 0);
    EXPECT_EQ(screen.ViewBitmap.indexRow(shown.top + 1)[shown.left + 1],
              region.Pixels.indexRow(1)[5 - region.X]);
    SetLeaveOutBackground(doc, true);
    ExpectViewAsPresented("background left out");
    ReshapeRegionOrPicture(doc, Reshape::TurnRight);
    ExpectViewAsPresented("turned");
    EXPECT_EQ(doc.Pixels(), loaded) << "the picture is unchanged while the region floats";
    DropFloatingRegion(doc);
    ExpectViewAsPresented("dropped");
    EXPECT_EQ(doc.Pixels(), loaded);
}

// The Select tool: a drag from inside the selection lifts and moves it, Ctrl leaves the original,
// a press outside places it.
TEST_F(FloatingOnScreen, SelectDragsMoveAndCopyTheSelection) {
    Drag(Tool::Select, {{10, 10}, {30, 20}});
    ASSERT_TRUE(doc.Tools.HasSelection);
    doc.Tools.BackgroundIndex = 5;
    Drag(Tool::Select, {{15, 15}, {40, 30}, {65, 45}});
    ASSERT_TRUE(doc.Floating());
    EXPECT_EQ(doc.Floating()->Area(), (Rect{60, 40, 80, 50}));
    EXPECT_EQ(doc.Pixels(), loaded);
    Click(Tool::Select, 200, 150);  // outside: placed, and a click selects nothing more
    ASSERT_FALSE(doc.Floating());
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 30; ++x) {
            ASSERT_EQ(WorkAt(x, y), 5) << "the hole is cleared";
            ASSERT_EQ(WorkAt(x + 50, y + 30), LoadedAt(x, y)) << "the region stands moved";
        }
    EXPECT_EQ(doc.History().Top(), 1);

    Drag(Tool::Select, {{100, 100}, {110, 104}});
    machine.Press(PointerButton::Left, 102, 101, true);  // Ctrl held: a copy
    machine.Move(122, 101);
    machine.Release(PointerButton::Left, 122, 101);
    ASSERT_TRUE(doc.Floating());
    ASSERT_TRUE(PlaceFloatingRegion(doc));
    for (int y = 100; y < 104; ++y)
        for (int x = 100; x < 110; ++x) {
            ASSERT_EQ(WorkAt(x, y), LoadedAt(x, y)) << "the original stays";
            ASSERT_EQ(WorkAt(x + 20, y), LoadedAt(x, y));
        }
}

}  // namespace
