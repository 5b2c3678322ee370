// The entry chosen on the palette grid is the entry the tools write, through the real window with
// real pointer events, under a palette that repeats a colour at several indices.

#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "document/current_color.h"
#include "main_window_fixture.h"
#include "raster/palette_grid.h"
#include "ui/image_view.h"
#include "ui/palette_panel.h"
#include "window_items.h"

using namespace quarn;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kBackground = 40;

class ToolIndicesGuiTest : public MainWindowTest {
protected:
    // Entry i is grey i, except that 150 and 200 are grey 7 as well: three entries of one colour.
    void UseRepeatingPalette() {
        Palette palette;
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, i, i);
        palette[150] = palette[7];
        palette[200] = palette[7];
        doc.InstallPalette(palette);
        doc.MarkSaved();
    }
    // A 320 x 200 raw picture through File > Load image: the background entry, with columns
    // [0, 100) of entry 7 and [100, 200) of entry 200, which look the same.
    void LoadPicture() {
        UseRepeatingPalette();
        loaded.assign(kWidth * kHeight, kBackground);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < 200; ++x) loaded[y * kWidth + x] = x < 100 ? 7 : 200;
        LoadThroughMenu(dir.write("twins.kiv", loaded));
        ASSERT_EQ(doc.Pixels(), loaded);
    }
    // A left click on entry's cell of the palette grid.
    void ChooseOnGrid(int entry) {
        const QPoint cell(PaletteCellLeft(entry) + 4, PaletteCellTop(entry) + 4);
        QTest::mouseClick(window->Panel2()->PalImage, Qt::LeftButton, Qt::NoModifier, cell);
    }
    void ChooseTool(const char* buttonName) {
        auto* button = window->findChild<QToolButton*>(buttonName);
        ASSERT_NE(button, nullptr) << buttonName;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Drag(std::initializer_list<QPoint> points) {
        QTest::mousePress(window->Image1(), Qt::LeftButton, {}, *points.begin());
        for (auto it = points.begin() + 1; it != points.end(); ++it)
            QTest::mouseMove(window->Image1(), *it);
        QTest::mouseRelease(window->Image1(), Qt::LeftButton, {}, *(points.end() - 1));
    }
    std::uint8_t PixelAt(int x, int y) const { return doc.Pixels()[y * kWidth + x]; }
    // The pixels that differ from the loaded picture, each of which must be `index`.
    int ChangedTo(int index) {
        int changed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (PixelAt(x, y) == loaded[y * kWidth + x]) continue;
                ++changed;
                EXPECT_EQ(PixelAt(x, y), index) << x << ", " << y;
                if (PixelAt(x, y) != index) return changed;
            }
        return changed;
    }

    std::vector<std::uint8_t> loaded;
};

// Choosing #200 on the grid and drawing writes 200, into the picture and into the saved file, over
// the background and over the twins of its colour alike.
TEST_F(ToolIndicesGuiTest, TheEntryChosenOnTheGridIsTheEntryDrawnAndSaved) {
    LoadPicture();
    ChooseOnGrid(200);
    ASSERT_EQ(doc.Tools.CurrentColorIndex, 200);
    ChooseTool("DrawButton");
    Drag({{20, 50}, {150, 60}, {290, 70}});  // across 7, 200 and the background
    const int drawn = ChangedTo(200);
    EXPECT_GT(drawn, 100);
    EXPECT_EQ(PixelAt(150, 60), 200);
    EXPECT_EQ(PixelAt(290, 70), 200);
    EXPECT_EQ(PixelAt(20, 50), 200) << "drawn over entry 7, whose colour it shares";

    ChooseTool("RectButton");
    ChooseOnGrid(150);
    Drag({{30, 120}, {260, 180}});
    EXPECT_EQ(PixelAt(30, 150), 150);
    EXPECT_EQ(PixelAt(259, 150), 150);
    EXPECT_EQ(PixelAt(140, 120), 150);

    const std::string saved = dir.path("saved.kiv");
    SaveThroughMenu(saved);
    const std::vector<std::uint8_t> bytes = ReadBytes(saved);
    ASSERT_EQ(bytes.size(), loaded.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), doc.Pixels().begin()));
    EXPECT_EQ(bytes[60 * kWidth + 150], 200);
    EXPECT_EQ(bytes[150 * kWidth + 30], 150);
}

// Fill takes the area of one index: the twins of its colour bound it, and a fill with a third
// entry of that colour still writes that entry.
TEST_F(ToolIndicesGuiTest, FillFillsTheAreaOfTheIndexUnderThePointer) {
    LoadPicture();
    ChooseOnGrid(150);
    ChooseTool("FloodFill");
    Drag({{10, 10}});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(PixelAt(x, y), x < 100 ? 150 : x < 200 ? 200 : kBackground) << x << ", " << y;
    EXPECT_TRUE(ActionOf(*window, "Undo1")->isEnabled());
}

// Pick Color takes the index under the pointer, which the panel then shows as the current entry
// and the next stroke writes.
TEST_F(ToolIndicesGuiTest, PickColorPicksTheIndexUnderThePointer) {
    LoadPicture();
    ChooseOnGrid(0);
    ChooseTool("PickButton");
    Drag({{150, 30}});
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 200);
    EXPECT_EQ(window->Panel2()->pb_color->color(), PackColor(7, 7, 7));
    Drag({{50, 30}});
    EXPECT_EQ(doc.Tools.CurrentColorIndex, 7);
    Drag({{150, 30}});
    ASSERT_EQ(doc.Tools.CurrentColorIndex, 200);
    EXPECT_EQ(doc.History().Top(), 0) << "picking is no edit";

    ChooseTool("LineButton");
    Drag({{250, 100}, {300, 100}});
    EXPECT_GT(ChangedTo(200), 0);
    EXPECT_EQ(PixelAt(270, 100), 200);
}

}  // namespace
