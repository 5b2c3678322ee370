#include <gtest/gtest.h>

#include "document/image_document.h"
#include "fake_view.h"
#include "screen/screen_view.h"
#include "support/distinct_palette.h"
#include "support/indexed_picture.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

using Bar = ViewPort::Bar;

// Index of picture pixel (x, y) in the test pictures: distinct along both axes.
std::uint8_t PatternAt(int x, int y) {
    return static_cast<std::uint8_t>((x * 7 + y * 13) & 0xFF);
}

void LoadPattern(ImageDocument& doc, int width, int height) {
    UnsetBytes pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = PatternAt(x, y);
    doc.InstallPicture(IndexedPicture(width, height, pixels));
    doc.InstallPalette(DistinctPalette());
}

// The picture pixel a view pixel shows, by the coordinate rule; -1 outside the picture.
int ExpectedIndexAt(const ScreenView& screen, int vx, int vy) {
    const ImageDocument& doc = screen.document();
    const int px = screen.ViewToPictureX(vx);
    const int py = screen.ViewToPictureY(vy);
    if (px >= doc.ImageWidth() || py >= doc.ImageHeight()) return -1;
    return PatternAt(px, py);
}

// Every view pixel that shows the picture shows the right index.
void ExpectViewShowsPicture(const ScreenView& screen) {
    const Bitmap& v = screen.ViewBitmap;
    ASSERT_TRUE(v.isIndexed());
    for (int y = 0; y < v.height(); ++y)
        for (int x = 0; x < v.width(); ++x) {
            const int want = ExpectedIndexAt(screen, x, y);
            if (want >= 0 && v.indexRow(y)[x] != want) {
                ADD_FAILURE() << "view pixel (" << x << ", " << y << ") shows "
                              << int(v.indexRow(y)[x]) << ", expected " << want;
                return;
            }
        }
}

struct ViewFixture : ::testing::Test {
    ImageDocument doc;
    ScreenView screen{doc};
    FakeView view{screen, 705, 662};
    void SetUp() override { screen.ZoomFactor = 1; }
    void Zoom(int z) {  // what a zoom button does
        view.moveBar(Bar::Vertical, 0);
        view.moveBar(Bar::Horizontal, 0);
        screen.ZoomFactor = z;
        screen.RedrawView(z);
    }
};

TEST_F(ViewFixture, NoPictureLeavesTheViewEmptyWithBothBarsHidden) {
    screen.PresentImage();
    EXPECT_TRUE(screen.ViewBitmap.isEmpty());
    EXPECT_FALSE(view.horizontal.visible);
    EXPECT_FALSE(view.vertical.visible);
    const UnsetBytes before = doc.Pixels();
    EXPECT_EQ(doc.Pixels(), before);
}

TEST_F(ViewFixture, ShowsTheWholePictureWithoutBarsWhenItFits) {
    LoadPattern(doc, 640, 480);
    screen.PresentImage();
    EXPECT_FALSE(view.horizontal.visible);
    EXPECT_FALSE(view.vertical.visible);
    EXPECT_EQ(screen.ViewBitmap.width(), 640);
    EXPECT_EQ(screen.ViewBitmap.height(), 480);
    EXPECT_EQ(screen.ViewBitmap.palette(), doc.WorkBitmap().palette());
    ExpectViewShowsPicture(screen);
}

TEST_F(ViewFixture, MagnifiedPictureGetsBarsWithTheRightMaxima) {
    LoadPattern(doc, 640, 480);
    Zoom(2);
    EXPECT_TRUE(view.horizontal.visible);
    EXPECT_TRUE(view.vertical.visible);
    EXPECT_EQ(view.horizontal.maximum, 576);
    EXPECT_EQ(view.vertical.maximum, 299);
    // The handles show the visible extent: all of the view but the column and row under the bars.
    EXPECT_EQ(view.horizontal.pageStep, 704);
    EXPECT_EQ(view.vertical.pageStep, 661);
    EXPECT_EQ(screen.ViewBitmap.width(), 705);
    EXPECT_EQ(screen.ViewBitmap.height(), 662);
    ExpectViewShowsPicture(screen);

    // Dragged to its end, the horizontal bar shows picture columns from 288 on, and the
    // magnified picture ends one view column before the view's right edge.
    view.moveBar(Bar::Horizontal, 10000);
    EXPECT_EQ(screen.ViewOffsetX, 576);
    EXPECT_EQ(screen.ViewBitmap.indexRow(0)[0], PatternAt(288, 0));
    EXPECT_EQ(screen.ViewBitmap.indexRow(0)[703], PatternAt(639, 0));
    EXPECT_EQ(ExpectedIndexAt(screen, 704, 0), -1);
    ExpectViewShowsPicture(screen);
}

// Redrawing only the area whose indices changed leaves the view exactly as a whole redraw would,
// at any zoom and scroll position, for areas inside, across and outside the view's part.
TEST_F(ViewFixture, RedrawingAChangedAreaShowsWhatAWholeRedrawShows) {
    const struct {
        int zoom, offsetX, offsetY;
        Rect area;
    } cases[] = {
        {1, 0, 0, {10, 20, 60, 45}},         {2, 0, 0, {300, 200, 420, 260}},
        {2, 123, 57, {0, 0, 640, 3}},        {3, 301, 211, {100, 70, 101, 71}},
        {4, 575, 400, {630, 470, 640, 480}}, {8, 40, 33, {0, 0, 5, 5}},
    };
    LoadPattern(doc, 640, 480);
    std::vector<std::uint8_t> rows;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "zoom " << c.zoom << " area " << c.area.left << "," << c.area.top << " to "
                     << c.area.right << "," << c.area.bottom);
        Zoom(c.zoom);
        view.moveBar(Bar::Horizontal, c.offsetX);
        view.moveBar(Bar::Vertical, c.offsetY);
        rows.assign(static_cast<std::size_t>(c.area.width()) * c.area.height(), 0);
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<std::uint8_t>(i * 7 + 3);
        doc.WriteIndices(c.area, rows.data());
        const int repaints = view.repaints;
        screen.RedrawViewArea(c.area);
        EXPECT_EQ(view.repaints, repaints + 1) << "the screen is told";
        const Bitmap partly = screen.ViewBitmap;
        screen.RedrawView(c.zoom);
        EXPECT_TRUE(partly == screen.ViewBitmap);
    }
}

TEST_F(ViewFixture, APictureExactlyAsWideAsTheViewHasNoBar) {
    FakeView narrow(screen, 640, 480);
    LoadPattern(doc, 640, 480);
    screen.PresentImage();
    EXPECT_FALSE(narrow.horizontal.visible);
    EXPECT_FALSE(narrow.vertical.visible);
    LoadPattern(doc, 641, 481);
    screen.PresentImage();
    EXPECT_TRUE(narrow.horizontal.visible);
    EXPECT_EQ(narrow.horizontal.maximum, 2);
    EXPECT_EQ(narrow.vertical.maximum, 2);
    EXPECT_EQ(narrow.horizontal.pageStep, 639);
    EXPECT_EQ(narrow.vertical.pageStep, 479);
    // Fitting again, the hidden bars keep no page.
    LoadPattern(doc, 640, 480);
    screen.PresentImage();
    EXPECT_FALSE(narrow.horizontal.visible);
    EXPECT_EQ(narrow.horizontal.pageStep, 0);
    EXPECT_EQ(narrow.vertical.pageStep, 0);
}

// A new maximum below the bar's position pulls it down; the bar's handler redraws at once, and
// the outer redraw then draws with the new offset.
TEST_F(ViewFixture, ALowerMaximumPullsTheOffsetDownThroughANestedRedraw) {
    LoadPattern(doc, 640, 480);
    Zoom(2);
    view.moveBar(Bar::Horizontal, 576);
    view.moveBar(Bar::Vertical, 299);

    // 1024 x 512 at 2X: still wider, no longer taller than the view. The screen follows the new
    // picture by itself.
    view.nestedRedraws = 0;
    LoadPattern(doc, 512, 256);
    EXPECT_EQ(view.horizontal.maximum, 320);
    EXPECT_EQ(screen.ViewOffsetX, 320);
    EXPECT_FALSE(view.vertical.visible);
    EXPECT_EQ(screen.ViewOffsetY, 0);  // a hidden bar goes back to the top
    EXPECT_EQ(view.nestedRedraws, 2);
    EXPECT_EQ(screen.ViewBitmap.width(), 705);
    EXPECT_EQ(screen.ViewBitmap.height(), 512);
    EXPECT_EQ(screen.ViewBitmap.indexRow(0)[0], PatternAt(160, 0));
    ExpectViewShowsPicture(screen);
}

TEST_F(ViewFixture, SelectionOutlineAtTwoXWithAnOffset) {
    LoadPattern(doc, 640, 480);
    Zoom(2);
    view.moveBar(Bar::Horizontal, 10);
    doc.Tools.Selection = {5, 20, 5, 15};  // X1, X2, Y1, Y2
    doc.Tools.HasSelection = true;
    EXPECT_EQ(screen.SelectionViewRect(), (Rect{0, 10, 30, 30}));

    screen.PresentImage();
    const Bitmap& v = screen.ViewBitmap;
    const int black = v.nearestIndex(kBlack);
    // The dotted outline runs along the rectangle's edges and nowhere else.
    int outlineDots = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool onEdge =
                ((x == 0 || x == 29) && y >= 10 && y < 30) || ((y == 10 || y == 29) && x < 30);
            const bool changed = v.indexRow(y)[x] != ExpectedIndexAt(screen, x, y);
            if (changed) {
                EXPECT_TRUE(onEdge) << x << ", " << y;
                EXPECT_EQ(v.indexRow(y)[x], black);
                ++outlineDots;
            }
        }
    EXPECT_GT(outlineDots, 20);  // dotted: some of the 76 edge pixels,
    EXPECT_LT(outlineDots, 76);  // but not all of them
    EXPECT_EQ(screen.ViewCanvas.pen().style, PenStyle::Dot);
    EXPECT_EQ(screen.ViewCanvas.brush().style, BrushStyle::Clear);

    // A plain redraw (a zoom button, a scroll) does not draw the outline.
    Zoom(2);
    view.moveBar(Bar::Horizontal, 10);
    ExpectViewShowsPicture(screen);
    for (int y = 10; y < 30; ++y) EXPECT_EQ(v.indexRow(y)[0], ExpectedIndexAt(screen, 0, y));
}

TEST(ViewCoordinates, ViewPointsMapToPicturePixelsTruncatingTowardZero) {
    ImageDocument doc;
    ScreenView screen{doc};
    screen.ZoomFactor = 4;
    screen.ViewOffsetX = 8;
    screen.ViewOffsetY = 0;
    EXPECT_EQ(screen.ViewToPictureX(0), 2);
    EXPECT_EQ(screen.ViewToPictureX(3), 2);
    EXPECT_EQ(screen.ViewToPictureX(4), 3);
    EXPECT_EQ(screen.ViewToPictureY(-3), 0);  // a drag outside the view: toward zero
    EXPECT_EQ(screen.ViewToPictureY(-4), -1);
}

// The copy of a picture's indices into a buffer of a given width stays inside the bitmap and the
// buffer whatever their sizes.
TEST(Conversions, CopyStaysInsideTheBitmapAndTheBuffer) {
    const auto original = RandomBytes(64000, 1);

    struct Case {
        const char* what;
        int bitmapWidth, bitmapHeight;
        std::size_t bufferSize;
    } cases[] = {
        {"closed picture: 0 x 0 bitmap", 0, 0, 64000},
        {"narrower bitmap", 100, 200, 64000},
        {"lower bitmap", 320, 50, 64000},
        {"larger bitmap", 640, 480, 64000},
        {"short buffer", 320, 200, 1000},
        {"empty buffer", 320, 200, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap bitmap(c.bitmapWidth, c.bitmapHeight);
        for (int y = 0; y < std::min(200, c.bitmapHeight); ++y)
            for (int x = 0; x < std::min(320, c.bitmapWidth); ++x)
                bitmap.indexRow(y)[x] = original[static_cast<std::size_t>(y) * 320 + x];
        auto target = std::vector<std::uint8_t>(c.bufferSize, 0);
        CopyIndices(bitmap, 320, 200, target);
        for (std::size_t k = 0; k < c.bufferSize; ++k) {
            const int x = static_cast<int>(k % 320), y = static_cast<int>(k / 320);
            const bool covered = x < c.bitmapWidth && y < c.bitmapHeight;
            ASSERT_EQ(target[k], covered ? original[k] : 0) << k;
        }
    }
}

// Indices are moved, not matched by colour: a picture under a palette of 256 equal colours keeps
// every index through a change of its palette, and its indices read back as they were put.
TEST(Conversions, IndicesSurviveRepeatedColoursAndAPaletteChange) {
    ImageDocument doc;
    UnsetBytes pixels(256);
    for (int i = 0; i < 256; ++i) pixels[i] = static_cast<std::uint8_t>(i);
    doc.InstallPicture(IndexedPicture(16, 16, pixels));  // all-black palette: 256 equal colours
    EXPECT_EQ(doc.Pixels(), pixels);
    doc.InstallPalette(DistinctPalette());
    EXPECT_EQ(doc.Pixels(), pixels);
    EXPECT_EQ(doc.WorkBitmap().colorAt(3, 0), DistinctPalette()[3]);
}

}  // namespace
