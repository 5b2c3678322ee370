#include "screen/view_strips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace quarn;

namespace {

// A pixel as Qt's Format_RGB32 holds it, which the window wraps around a strip.
std::uint32_t Rgb32(int red, int green, int blue) {
    return 0xFF000000u | (static_cast<std::uint32_t>(red) << 16) |
           (static_cast<std::uint32_t>(green) << 8) | static_cast<std::uint32_t>(blue);
}

// A view like a magnified picture of a pattern four pixels high: every row repeated three times,
// the repeats crossing the strips' boundaries, the same rows coming back every twelve rows, under
// a palette of distinct colours.
Bitmap MagnifiedView(int width, int height) {
    Bitmap view(width, height);
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, (i * 7) & 0xFF, 255 - i);
    view.setPalette(palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            view.indexRow(y)[x] = static_cast<std::uint8_t>((x / 3) * 5 + (y / 3) % 4 * 11);
    return view;
}

// Any run of rows from any first row comes out as each pixel's palette colour, whether the strip
// starts on a repeated row or not; rows past the view's end are not rendered.
TEST(ViewStrips, RenderAnyRunOfRowsAsTheirPaletteColours) {
    const Bitmap view = MagnifiedView(37, 100);
    ViewStrips strips;
    struct Case {
        int top, count;
    };
    std::vector<Case> cases = {{31, 5}, {99, 1}, {40, 7}};
    for (int top = 0; top < 100; ++top) cases.push_back({top, 32});
    for (const Case c : cases) {
        const std::uint32_t* strip = strips.render(view, c.top, c.count);
        ASSERT_EQ(strips.width(), 37);
        const int rows = std::min(c.count, 100 - c.top);
        for (int row = 0; row < rows; ++row) {
            for (int x = 0; x < 37; ++x) {
                const PackedColor want = view.colorAt(x, c.top + row);
                ASSERT_EQ(strip[row * 37 + x], Rgb32(RedOf(want), GreenOf(want), BlueOf(want)))
                    << "top " << c.top << " row " << row << " x " << x;
            }
        }
    }
}

TEST(ViewStrips, TrueColourViewsAndEmptyViews) {
    Bitmap view(5, 40, PixelFormat::TrueColor);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 5; ++x) view.colorRow(y)[x] = PackColor(x * 50, y * 6, 9);
    ViewStrips strips;
    const std::uint32_t* strip = strips.render(view, 33, 32);
    for (int row = 0; row < 7; ++row) EXPECT_EQ(strip[row * 5 + 4], Rgb32(200, (33 + row) * 6, 9));
    EXPECT_EQ(strips.render(Bitmap(0, 0), 0, 32), nullptr);
}

}  // namespace
