// quarn-kiv crop, flip, rotate and paste, run in-process: each output is what the region
// operations give the input, byte for byte, with the input's palette, transparent index and palette
// length; a raw layout is kept while the size stays; wrong arguments write nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/kiv_run.h"
#include "core/bitmap.h"
#include "core/text.h"
#include "formats/picture_codecs.h"
#include "formats/raw_layout.h"
#include "operations/palette_match.h"
#include "operations/region_ops.h"
#include "support/random_pictures.h"
#include "support/raw_layout_file.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

class RegionCommandsTest : public ::testing::Test {
protected:
    TempDir dir;

    Bitmap Read(const std::string& name) {
        return ReadPictureFile(dir.path(name), PictureFormat::Png);
    }
};

TEST_F(RegionCommandsTest, EachCommandWritesWhatItsRegionOperationGives) {
    WritePictureFile(dir.path("in.png"), PictureFormat::Png, ShortPalettePicture(37, 23, 1));
    const Bitmap in = Read("in.png");
    ASSERT_EQ(in.paletteExtent().count, 64);
    ASSERT_EQ(in.paletteExtent().transparentIndex, 9);
    // A sprite under the same palette, its background entry 5.
    Bitmap sprite = ShortPalettePicture(8, 6, 2);
    sprite.setPalette(in.palette());
    for (int x = 0; x < 8; ++x) sprite.indexRow(0)[x] = 5;
    WritePictureFile(dir.path("sprite.png"), PictureFormat::Png, sprite);

    struct Case {
        Arguments arguments;  // before IN OUT
        std::function<Bitmap(Bitmap)> expected;
    };
    const Case cases[] = {
        {{"crop", "3,4,20,11"},
         [](Bitmap b) {
             return CropBitmap(b, Rect{3, 4, 23, 15});
         }},
        {{"crop", "0,0,37,23"}, [](Bitmap b) { return b; }},
        // Pasted with Unicode's spaces around it and between its numbers.
        {{"crop", "\u00a03, 4,\u300020 ,11\u2003"},
         [](Bitmap b) {
             return CropBitmap(b, Rect{3, 4, 23, 15});
         }},
        {{"crop", "36,22,1,1"},
         [](Bitmap b) {
             return CropBitmap(b, Rect{36, 22, 37, 23});
         }},
        {{"flip", "h"},
         [](Bitmap b) {
             FlipHorizontal(b);
             return b;
         }},
        {{"flip", "v"},
         [](Bitmap b) {
             FlipVertical(b);
             return b;
         }},
        {{"rotate", "90"}, [](Bitmap b) { return RotateBitmap(b, Turn::Right); }},
        {{"rotate", "180"}, [](Bitmap b) { return RotateBitmap(b, Turn::Half); }},
        {{"rotate", "270"}, [](Bitmap b) { return RotateBitmap(b, Turn::Left); }},
        {{"paste", dir.path("sprite.png"), "10,7"},
         [&](Bitmap b) {
             BlitIndices(sprite, b, 10, 7);
             return b;
         }},
        {{"paste", dir.path("sprite.png"), "-3,-2", "--leave-out", "5"},
         [&](Bitmap b) {
             BlitIndices(sprite, b, -3, -2, 5);
             return b;
         }},
        {{"paste", dir.path("sprite.png"), "33,20"},
         [&](Bitmap b) {
             BlitIndices(sprite, b, 33, 20);
             return b;
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.arguments, " "));
        const std::string out = "out" + std::to_string(n++) + ".png";
        ASSERT_EQ(RunKiv(Joined({c.arguments, {dir.path("in.png"), dir.path(out)}})), 0);
        const Bitmap written = Read(out);
        EXPECT_EQ(written, c.expected(in));  // indices, palette and palette extent
        EXPECT_EQ(written.paletteExtent(), in.paletteExtent());
    }
}

// Pasted from another palette, each colour takes its nearest entry of IN's palette, never the
// transparent one nor one past the palette's length (the PNG would come out longer).
TEST_F(RegionCommandsTest, APictureOfOtherColoursIsPastedByNearestAllowedEntry) {
    const Bitmap in = ShortPalettePicture(20, 20, 3);
    WritePictureFile(dir.path("in.png"), PictureFormat::Png, in);
    Bitmap shot(6, 5, PixelFormat::TrueColor);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            shot.colorRow(y)[x] = PackColor(x * 40, y * 50, (x * y * 23) & 0xFF);
    shot.colorRow(0)[0] = in.palette()[9];  // the transparent entry's own colour
    shot.colorRow(0)[1] = 0;                // black: entries 64 to 255 are black too
    WritePictureFile(dir.path("shot.png"), PictureFormat::Png, shot);

    ::testing::internal::CaptureStdout();
    const int status =
        RunKiv({"paste", dir.path("shot.png"), "2,3", dir.path("in.png"), dir.path("out.png")});
    const std::string said = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    EXPECT_NE(said.find("pasted by colour"), std::string::npos) << said;

    IndexSet avoid;
    avoid.set(9);
    for (int i = 64; i < 256; ++i) avoid.set(static_cast<std::size_t>(i));
    Bitmap expected = Read("in.png");
    BlitIndices(MatchToPalette(shot, expected.palette(), MatchOptions{Dithering::None, avoid}),
                expected, 2, 3);
    const Bitmap written = Read("out.png");
    EXPECT_EQ(written, expected);
    for (int y = 3; y < 8; ++y)
        for (int x = 2; x < 8; ++x) {
            EXPECT_LT(written.indexRow(y)[x], 64) << x << "," << y;
            EXPECT_NE(written.indexRow(y)[x], 9) << x << "," << y;
        }
}

// A game file with a header, row padding and trailing bytes: while the size stays every byte the
// layout skips is written back as it was; a quarter turn of a picture that is not square cannot be
// written through the layout and is refused with nothing written.
TEST_F(RegionCommandsTest, ARawLayoutIsKeptWhileTheSizeStays) {
    const RawLayout layout{12, 5, 6, 3};
    const std::string in = dir.write("sheet.dat", LayoutFile(layout, 4));
    RawPicture raw = ReadRawLayoutFile(in, layout);

    ASSERT_EQ(RunKiv({"flip", "h", in, dir.path("flipped.dat"), "--raw", "12x5+6,pad=3"}), 0);
    FlipHorizontal(raw.picture);
    EXPECT_EQ(ReadBytes(dir.path("flipped.dat")), WriteRawLayout(raw, raw.picture));

    ASSERT_EQ(RunKiv({"rotate", "180", in, dir.path("turned.dat"), "--raw", "12x5+6,pad=3"}), 0);
    const RawPicture original = ReadRawLayoutFile(in, layout);
    EXPECT_EQ(ReadBytes(dir.path("turned.dat")),
              WriteRawLayout(original, RotateBitmap(original.picture, Turn::Half)));

    EXPECT_EQ(RunKiv({"rotate", "90", in, dir.path("quarter.dat"), "--raw", "12x5+6,pad=3"}), 1);
    EXPECT_FALSE(FileExists(dir.path("quarter.dat")));
    // Into a format that holds any size it goes.
    ASSERT_EQ(RunKiv({"rotate", "90", in, dir.path("quarter.png"), "--raw", "12x5+6,pad=3"}), 0);
    EXPECT_EQ(Read("quarter.png").width(), 5);
}

TEST_F(RegionCommandsTest, WrongArgumentsAndRefusedFilesLeaveNothing) {
    WritePictureFile(dir.path("in.png"), PictureFormat::Png, ShortPalettePicture(16, 10, 4));
    const std::string in = dir.path("in.png");
    const std::string existing = dir.write("existing.png", {1, 2, 3});
    const std::string x = dir.path("x.png");
    struct Case {
        Arguments arguments;
        int status;
    };
    const Case cases[] = {
        {{"crop", "1,2,3", in, x}, 2},
        {{"crop", "1,2,3,4,5", in, x}, 2},
        {{"crop", "a,2,3,4", in, x}, 2},
        {{"crop", "1,2,0,4", in, x}, 2},
        {{"crop", "1,2,4,-1", in, x}, 2},
        {{"crop", "-1,2,4,4", in, x}, 2},
        {{"crop", "1,2,2147483647,4", in, x}, 2},
        {{"crop", "10,2,7,4", in, x}, 2},  // one column past the right edge
        {{"crop", "0,10,1,1", in, x}, 2},  // below the picture
        {{"crop", "0,0,1,1", in}, 2},
        {{"flip", "d", in, x}, 2},
        {{"flip", in, x}, 2},
        {{"rotate", "45", in, x}, 2},
        {{"rotate", "-90", in, x}, 2},
        {{"rotate", "360", in, x}, 2},
        {{"paste", in, "1", in, x}, 2},
        {{"paste", in, "1,2", in, x, "--leave-out", "256"}, 2},
        {{"rotate", "90", in, x, "--leave-out", "3"}, 2},  // paste's option only
        {{"paste", dir.path("missing.png"), "1,2", in, x}, 1},
        {{"rotate", "90", in, existing}, 1},
        {{"flip", "h", in, in, "--force"}, 1},
        {{"rotate", "90", "--help"}, 0},
        {{"paste", "--help"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Join(c.arguments, " "));
        EXPECT_EQ(RunKiv(c.arguments), c.status);
        EXPECT_FALSE(FileExists(x));
    }
    EXPECT_EQ(ReadBytes(existing), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(RunKiv({"rotate", "90", in, existing, "--force"}), 0);
    EXPECT_EQ(ReadPictureFile(existing, PictureFormat::Png).width(), 10);
}

// A batch: each good file done, the bad one named, the exit status saying so (1 for a file that
// cannot be read, 2 for a picture the crop's rectangle does not fit).
TEST_F(RegionCommandsTest, ABatchDoesTheGoodFilesAndNamesTheBadOne) {
    Arguments inputs;
    for (int i = 0; i < 3; ++i) {
        inputs.push_back(dir.path("frame" + std::to_string(i) + ".png"));
        WritePictureFile(inputs.back(), PictureFormat::Png,
                         ShortPalettePicture(16, 16, 10 + static_cast<unsigned>(i)));
    }
    inputs.insert(inputs.begin() + 1, dir.write("broken.png", {1, 2, 3}));
    inputs.push_back(dir.path("small.png"));
    WritePictureFile(inputs.back(), PictureFormat::Png, ShortPalettePicture(8, 8, 20));

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunKiv(Joined({{"flip", "h", "--out-dir", dir.path("flipped"), "-j", "2"},
                             {inputs.begin(), inputs.begin() + 4}})),
              1);
    const std::string refusals = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(refusals.find("broken.png"), std::string::npos) << refusals;
    EXPECT_FALSE(FileExists(dir.path("flipped/broken.png")));
    for (int i = 0; i < 3; ++i) {
        const std::string name = "frame" + std::to_string(i) + ".png";
        Bitmap expected = ReadPictureFile(dir.path(name), PictureFormat::Png);
        FlipHorizontal(expected);
        EXPECT_EQ(Read("flipped/" + name), expected) << name;
    }

    EXPECT_EQ(RunKiv(Joined({{"crop", "4,4,12,12", "--out-dir", dir.path("cropped")}, inputs})), 2);
    EXPECT_FALSE(FileExists(dir.path("cropped/small.png")));
    EXPECT_EQ(Read("cropped/frame2.png").width(), 12);
}

}  // namespace
