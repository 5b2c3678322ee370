// The before-image of the painting under way: what the undo history records as a stroke's "before"
// without a second copy of the picture.

#include <gtest/gtest.h>

#include <vector>

#include "document/stroke_backup.h"
#include "support/random_pictures.h"

using namespace quarn;

namespace {

std::vector<std::uint8_t> IndicesIn(const Bitmap& picture, const Rect& area) {
    std::vector<std::uint8_t> out;
    for (int y = area.top; y < area.bottom; ++y)
        out.insert(out.end(), picture.indexRow(y) + area.left, picture.indexRow(y) + area.right);
    return out;
}

// Whatever areas are painted (tile edges, the picture's ragged last tiles, painted twice), the
// indices as they were come back for any area asked, painted or not; clearing starts afresh.
TEST(StrokeBackup, GivesBackThePictureAsItWasBeforeThePainting) {
    const struct {
        const char* what;
        int width, height;
        std::vector<Rect> painted;
        Rect asked;
    } cases[] = {
        {"inside one tile", 200, 150, {{3, 4, 9, 10}}, {0, 0, 200, 150}},
        {"across four tiles", 200, 150, {{60, 60, 70, 70}}, {50, 50, 80, 90}},
        {"the ragged last tiles", 130, 70, {{120, 60, 130, 70}}, {100, 40, 130, 70}},
        {"painted twice", 130, 70, {{0, 0, 20, 20}, {10, 10, 30, 30}}, {0, 0, 40, 40}},
        {"the whole picture", 70, 65, {{0, 0, 70, 65}}, {0, 0, 70, 65}},
        {"an area never painted", 200, 150, {{0, 0, 5, 5}}, {150, 100, 200, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bitmap picture = RandomIndexedPicture(c.width, c.height, 5);
        const Bitmap before = picture;
        StrokeBackup backup(picture);
        Canvas canvas(picture);
        canvas.setGuard(&backup);
        canvas.setBrushColor(picture.palette()[250]);
        for (const Rect& r : c.painted) canvas.fillRect(r);
        ASSERT_FALSE(backup.IsEmpty());
        std::vector<std::uint8_t> out(static_cast<std::size_t>(c.asked.width()) * c.asked.height());
        backup.CopyBefore(c.asked, out.data());
        EXPECT_EQ(out, IndicesIn(before, c.asked));

        backup.Clear();
        EXPECT_EQ(backup.HeldBytes(), 0u);
        backup.CopyBefore(c.asked, out.data());
        EXPECT_EQ(out, IndicesIn(picture, c.asked)) << "after a clear, the picture as it is";
    }
}

// A short stroke keeps a few tiles, not the picture; a true-colour picture keeps nothing.
TEST(StrokeBackup, KeepsOnlyTheTilesPaintedOnAndNothingOfATrueColourPicture) {
    Bitmap picture = RandomIndexedPicture(4000, 3000, 2);
    StrokeBackup backup(picture);
    backup.aboutToPaint({100, 100, 120, 110});
    EXPECT_EQ(backup.HeldBytes(), std::size_t{StrokeBackup::kTile} * StrokeBackup::kTile);
    backup.aboutToPaint({100, 100, 120, 110});
    EXPECT_EQ(backup.HeldBytes(), std::size_t{StrokeBackup::kTile} * StrokeBackup::kTile);

    Bitmap colours(50, 50, PixelFormat::TrueColor);
    StrokeBackup none(colours);
    none.aboutToPaint({0, 0, 50, 50});
    EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
