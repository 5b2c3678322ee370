// A raw picture imported through a layout is written back in that layout: byte for byte the file
// wherever nothing was edited.

#include <gtest/gtest.h>

#include "core/errors.h"
#include "document/image_document.h"
#include "document/raw_files.h"
#include "formats/raw_layout.h"
#include "operations/resize.h"
#include "support/raw_layout_file.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

// The layout's four numbers are width, height, header bytes and padding bytes after each row;
// trailing counts the bytes that follow the last row's padding.
struct LayoutCase {
    RawLayout layout;
    int trailing;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter of a failing
// case in readable form.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << RawLayoutText(c.layout) << " trailing " << c.trailing;
}

// Index i shows grey i, so a pixel drawn in grey 200 must be saved as the byte 200.
Palette GreyRamp() {
    Palette grey{};
    for (int i = 0; i < 256; ++i) grey[i] = PackColor(i, i, i);
    return grey;
}

// GoogleTest builds a new fixture for each parameter, so every layout starts with an empty
// document and its own folder.
class RawImportTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    ImageDocument doc;
    TempDir dir;
};

TEST_P(RawImportTest, SavesBackByteExactAndAnEditedPixelChangesThatByteOnly) {
    const auto [layout, trailing] = GetParam();
    const std::vector<std::uint8_t> original = LayoutFile(layout, trailing);
    const std::string path = dir.write("game.dat", original);
    // Must come before the import, which keeps the palette in force; the colour check below relies
    // on it.
    doc.InstallPalette(GreyRamp());

    ImportRawPicture(doc, path, layout);
    ASSERT_EQ(doc.ImageWidth(), layout.width);
    ASSERT_EQ(doc.ImageHeight(), layout.height);
    EXPECT_EQ(doc.CurrentFile, path);
    // Offset width + 2 is column 2 of row 1. Header and padding do not enter into it, because the
    // document's pixels hold the rows without either.
    EXPECT_EQ(doc.Pixels()[static_cast<std::size_t>(layout.width) + 2], 16 + 2 + 1);
    // The palette in force shows the picture.
    EXPECT_EQ(doc.WorkBitmap().colorAt(2, 1), PackColor(19, 19, 19));
    ASSERT_TRUE(doc.Origin.RawSource.has_value());
    EXPECT_TRUE(doc.Origin.RawSource->picture.isEmpty())
        << "the pixels are kept once, by the document";

    EXPECT_EQ(SaveRawImage(doc, dir.path("same.dat")), dir.path("same.dat"));
    EXPECT_EQ(ReadBytes(dir.path("same.dat")), original);

    // Columns up to 3 and rows up to 2 are used, so a new layout in the suite must be at least 4
    // wide and 3 high.
    doc.WorkCanvas.setPixel(3, 2, PackColor(200, 200, 200));
    SaveRawImage(doc, dir.path("edited.dat"));
    std::vector<std::uint8_t> expected = original;
    // Finds the edited pixel in the file. For 8 x 4 with a 4-byte header and 3 padding bytes it is
    // byte 4 + 2 * 11 + 3 = 29.
    expected[static_cast<std::size_t>(layout.headerBytes) +
             2 * static_cast<std::size_t>(layout.width + layout.rowPadding) + 3] = 200;
    EXPECT_EQ(ReadBytes(dir.path("edited.dat")), expected);
    EXPECT_FALSE(RawLayoutSizeChanged(doc));
}

INSTANTIATE_TEST_SUITE_P(Layouts, RawImportTest,
                         ::testing::Values(LayoutCase{{8, 4, 0, 0}, 0}, LayoutCase{{8, 4, 4, 0}, 0},
                                           LayoutCase{{8, 4, 8, 0}, 0}, LayoutCase{{8, 4, 0, 3}, 0},
                                           LayoutCase{{8, 4, 4, 3}, 5}, LayoutCase{{8, 4, 8, 3}, 5},
                                           LayoutCase{{6, 5, 0, 0}, 7},
                                           LayoutCase{{6, 5, 8, 0}, 1}));

TEST(RawImportDocument, ANewSizeIsReportedAndWrittenWithTheOldHeaderOnce) {
    ImageDocument doc;
    TempDir dir;
    const RawLayout layout{8, 4, 4, 3};
    const auto original = LayoutFile(layout, 5);
    ImportRawPicture(doc, dir.write("game.dat", original), layout);
    ASSERT_TRUE(ResizeNearest(doc, 8, 6));
    // Has to be asked before the save, since saving replaces the remembered layout with the one
    // written.
    EXPECT_TRUE(RawLayoutSizeChanged(doc));
    SaveRawImage(doc, dir.path("taller.dat"));
    const auto written = ReadBytes(dir.path("taller.dat"));
    // 4 + 6 * 11 + 5 = 75 bytes, up from 4 + 4 * 11 + 5 = 53. A header written twice would make it
    // 79.
    ASSERT_EQ(written.size(), 4 + 6 * (8 + 3) + 5u);
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 4, written.begin()));
    EXPECT_TRUE(std::equal(original.end() - 5, original.end(), written.end() - 5));
    // The layout written is the one remembered: the next save asks nothing.
    EXPECT_FALSE(RawLayoutSizeChanged(doc));
    EXPECT_EQ(doc.Origin.RawSource->layout, (RawLayout{8, 6, 4, 3}));
}

TEST(RawImportDocument, AFileTheLayoutDoesNotFitChangesNothing) {
    ImageDocument doc;
    TempDir dir;
    const std::string path = dir.write("short.dat", LayoutFile({8, 4, 0, 0}, 0));
    // The file has 8 * 4 = 32 bytes and this layout needs 40. The width of 0 below shows that no
    // part of the picture was installed.
    EXPECT_THROW(ImportRawPicture(doc, path, {8, 5, 0, 0}), EditorError);
    EXPECT_EQ(doc.ImageWidth(), 0);
    EXPECT_FALSE(doc.Origin.RawSource.has_value());
}

TEST(RawImportDocument, AnyOtherPictureForgetsTheLayout) {
    ImageDocument doc;
    TempDir dir;
    ImportRawPicture(doc, dir.write("game.dat", LayoutFile({8, 4, 4, 0}, 0)), {8, 4, 4, 0});
    ASSERT_TRUE(doc.Origin.RawSource.has_value());
    // Loading by size must clear the layout; if it stayed, the next save would put the old 4
    // header bytes before the 64000 pixels.
    LoadRawImage(doc, dir.write("plain.kiv", RandomBytes(64000, 3)));
    EXPECT_FALSE(doc.Origin.RawSource.has_value());
    // and the five-size rules write it again
    SaveRawImage(doc, dir.path("again.kiv"));
    // The same seed gives the same bytes, so the expected content can be generated again instead
    // of being kept.
    EXPECT_EQ(ReadBytes(dir.path("again.kiv")), RandomBytes(64000, 3));
}

}  // namespace
