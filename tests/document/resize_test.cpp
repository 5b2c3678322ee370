/*
 * Checks two resampling rules, first on bare bitmaps and then through a document. The nearest rule
 * divides a target coordinate by new size / old size and rounds; the truncated rule multiplies it
 * by (old - 1) / (new - 1), drops the fraction and leaves the last column and row white. Sampler
 * tests read the source position back out of true-colour pixels, while document tests load an
 * indexed picture, resize it and compare the document's bitmap, pixel bytes and dimensions with
 * each other. Refused sizes must raise an error and leave the loaded document as it was.
 */
#include "operations/resize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "document/image_document.h"
#include "support/indexed_picture.h"

using namespace quarn;

namespace {

using Sampler = void (*)(const Bitmap&, int, int, Bitmap&);
using DocumentResize = bool (*)(ImageDocument&, int, int);

// A true-colour picture whose every pixel names its own place: x in the low 16 bits, y above.
// A sampled pixel then tells which source pixel it came from.
Bitmap CoordinatePicture(int width, int height) {
    Bitmap b(width, height, PixelFormat::TrueColor);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.colorRow(y)[x] = static_cast<PackedColor>(x | (y << 16));
    // Pixel (5, 3) holds 5 + 3 * 65536, which SourceX and SourceY take apart again. This needs x
    // to stay below 65536, or it would spill into y.
    return b;
}
int SourceX(const Bitmap& b, int x, int y) {
    return static_cast<int>(b.colorRow(y)[x] & 0xFFFF);
}
int SourceY(const Bitmap& b, int x, int y) {
    return static_cast<int>(b.colorRow(y)[x] >> 16);
}

// Distinct colours; white is absent, and the entry nearest to it is 42.
constexpr int kNearWhite = 42;
Palette TestPalette() {
    Palette p{};
    // Entries 2k and 2k + 1 share red and blue, but their greens differ: entries 0 and 1 have 0
    // and 5. Red and green stay at 127 or less and blue at 200 or less, so none of these comes
    // near white.
    for (int i = 0; i < 256; ++i) p[i] = PackColor(i / 2, (i * 5) & 0x7F, 200 - i / 2);
    p[kNearWhite] = PackColor(250, 251, 249);
    return p;
}

// A step right adds 7 and a step down adds 3, modulo 256, so a sample shifted by one pixel shows.
// Unlike a coordinate picture this does not name a unique place: (3, 0) and (0, 7) both give 21.
std::uint8_t IndexAt(int x, int y) {
    return static_cast<std::uint8_t>((x * 7 + y * 3) & 0xFF);
}

// A document holding a width x height picture of IndexAt under TestPalette, as a load leaves it.
void LoadPicture(ImageDocument& doc, int width, int height) {
    // Rows lie one after another without padding, and the loop writes every byte before the
    // picture is built.
    UnsetBytes pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * width + x] = IndexAt(x, y);
    doc.InstallPicture(IndexedPicture(width, height, pixels, TestPalette()));
}

// After a resize the document describes the picture the user sees: raw save writes it.
void ExpectDocumentAgrees(const ImageDocument& doc, int width, int height) {
    EXPECT_EQ(doc.WorkBitmap().format(), PixelFormat::Indexed8);
    EXPECT_EQ(doc.WorkBitmap().palette(), doc.PaletteColors());
    // The sizes are asserted, not just expected, because the loop below indexes both buffers by
    // them. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(doc.WorkBitmap().width(), width);
    ASSERT_EQ(doc.WorkBitmap().height(), height);
    EXPECT_EQ(doc.ImageWidth(), width);
    EXPECT_EQ(doc.ImageHeight(), height);
    ASSERT_EQ(doc.Pixels().size(), static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(doc.Pixels()[y * width + x], doc.WorkBitmap().indexRow(y)[x])
                << x << "," << y;
}

// The resize's true or false is dropped, so a call that quietly does nothing also yields "(no
// error)". That text matches none of the expected messages, so a missing refusal fails the
// comparison. Exceptions of other types pass through.
std::string MessageOf(DocumentResize resize, ImageDocument& doc, int w, int h) {
    try {
        resize(doc, w, h);
    } catch (const EditorError& e) {
        return e.message();
    }
    return "(no error)";
}

// The scale is exactly 0.5, so no rounding enters: column 159 takes 318 and row 99 takes 198, both
// short of the source's edge.
TEST(ResizeNearestSampling, HalfSizeTakesEvenColumnsAndRows) {
    Bitmap out;
    SampleNearest(CoordinatePicture(320, 200), 160, 100, out);
    ASSERT_EQ(out.width(), 160);
    ASSERT_EQ(out.height(), 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            ASSERT_EQ(SourceX(out, x, y), 2 * x);
            ASSERT_EQ(SourceY(out, x, y), 2 * y);
        }
}

TEST(ResizeNearestSampling, RoundsInDoublePrecisionAsTheScaleGives) {
    struct Case {
        int fromWidth, fromHeight, toWidth, toHeight;
        int x, y;              // a target pixel
        int sourceX, sourceY;  // the source pixel it takes
    };
    // Row 7 of 112 shows the order of the arithmetic: 7 / 0.56 would be 12.5 and round up to 13,
    // but the slightly larger double brings the quotient just under the half. Column 9 of 3 -> 10
    // gives 2.7, rounds to 3 and is held at 2.
    const Case cases[] = {
        // Twice the width: halves round up, columns 0..4 take 0, 1, 1, 2, 2.
        {320, 200, 640, 200, 0, 0, 0, 0},
        {320, 200, 640, 200, 1, 0, 1, 0},
        {320, 200, 640, 200, 2, 0, 1, 0},
        {320, 200, 640, 200, 3, 0, 2, 0},
        {320, 200, 640, 200, 4, 0, 2, 0},
        // 112 / 200 as a double is a little above 0.56: row 7 takes row 12, not 13.
        {320, 200, 320, 112, 0, 7, 0, 12},
        // The last column and row round to one past the edge; the edge's pixel stands in.
        {320, 200, 640, 400, 639, 399, 319, 199},
        {3, 2, 10, 9, 9, 8, 2, 1},
        {1, 1, 50, 40, 49, 39, 0, 0},
    };
    for (const Case& c : cases) {
        Bitmap out;
        SampleNearest(CoordinatePicture(c.fromWidth, c.fromHeight), c.toWidth, c.toHeight, out);
        SCOPED_TRACE(testing::Message() << c.fromWidth << "x" << c.fromHeight << " -> " << c.toWidth
                                        << "x" << c.toHeight << " at " << c.x << "," << c.y);
        EXPECT_EQ(SourceX(out, c.x, c.y), c.sourceX);
        EXPECT_EQ(SourceY(out, c.x, c.y), c.sourceY);
    }
}

// Here the scale is 319 / 319 = 1, so each pixel maps to itself, yet the last column and row still
// turn white. In an indexed picture white means the nearest palette entry, 42.
TEST(ResizeTruncatedSampling, SameSizeKeepsEveryPixelAndWhitensTheLastColumnAndRow) {
    Bitmap source(320, 200);
    source.setPalette(TestPalette());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) source.indexRow(y)[x] = IndexAt(x, y);
    Bitmap out;
    SampleTruncated(source, 320, 200, out);
    ASSERT_EQ(out.width(), 320);
    ASSERT_EQ(out.height(), 200);
    EXPECT_EQ(out.palette(), source.palette());
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const int expected = (x == 319 || y == 199) ? kNearWhite : IndexAt(x, y);
            ASSERT_EQ(out.indexRow(y)[x], expected) << x << "," << y;
        }
}

TEST(ResizeTruncatedSampling, TakesTheTruncatedSourcePixel) {
    struct Case {
        int toWidth, toHeight, x, y, sourceX, sourceY;
    };
    // From 320 x 200: 2 x 2 samples (0, 0) alone; 160 x 100 scales by 319 / 159 and 199 / 99;
    // 640 x 400 by 319 / 639 and 199 / 399.
    const Case cases[] = {
        {2, 2, 0, 0, 0, 0},
        {160, 100, 100, 50, 200, 100},  // 100 * 2.0063 = 200.6, 50 * 2.0101 = 100.5
        {160, 100, 158, 98, 316, 196},  // 316.99, 196.99
        {640, 400, 1, 1, 0, 0},
        {640, 400, 3, 3, 1, 1},
        {640, 400, 638, 398, 318, 198},
    };
    // Several cases tell truncation from rounding: column 638 of 640 lands at 318.5008 and must
    // take 318, where rounding would give 319.
    const Bitmap source = CoordinatePicture(320, 200);
    for (const Case& c : cases) {
        Bitmap out;
        SampleTruncated(source, c.toWidth, c.toHeight, out);
        SCOPED_TRACE(testing::Message()
                     << c.toWidth << "x" << c.toHeight << " at " << c.x << "," << c.y);
        EXPECT_EQ(SourceX(out, c.x, c.y), c.sourceX);
        EXPECT_EQ(SourceY(out, c.x, c.y), c.sourceY);
    }
    // With two columns and two rows, three of the four pixels lie in the last column or row.
    Bitmap two;
    SampleTruncated(source, 2, 2, two);
    EXPECT_EQ(two.colorRow(0)[1], kWhite);
    EXPECT_EQ(two.colorRow(1)[0], kWhite);
    EXPECT_EQ(two.colorRow(1)[1], kWhite);
}

TEST(ResizeSampling, ReusedOutputAndResizingInPlaceGiveTheSamePicture) {
    const Bitmap source = CoordinatePicture(33, 17);
    for (Sampler sample : {Sampler{SampleNearest}, Sampler{SampleTruncated}}) {
        Bitmap fresh;
        sample(source, 70, 45, fresh);
        Bitmap reused = CoordinatePicture(200, 100);  // larger, other contents
        sample(source, 70, 45, reused);
        EXPECT_EQ(reused, fresh);
        Bitmap inPlace = source;
        // Source and output are the same object, so the sampler must not resize or overwrite the
        // pixels before it has finished reading them.
        sample(inPlace, 70, 45, inPlace);
        EXPECT_EQ(inPlace, fresh);
    }
}

TEST(ResizeDocument, NearestHalvesThePictureAndTheDocumentFollowsIt) {
    ImageDocument doc;
    LoadPicture(doc, 320, 200);
    ASSERT_TRUE(ResizeNearest(doc, 160, 100));
    ExpectDocumentAgrees(doc, 160, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) ASSERT_EQ(doc.Pixels()[y * 160 + x], IndexAt(2 * x, 2 * y));
}

TEST(ResizeDocument, TruncatedEnlargesAndTheDocumentFollowsIt) {
    ImageDocument doc;
    LoadPicture(doc, 320, 200);
    ASSERT_TRUE(ResizeTruncated(doc, 700, 300));
    ExpectDocumentAgrees(doc, 700, 300);
    EXPECT_EQ(doc.Pixels()[0], IndexAt(0, 0));
    EXPECT_EQ(doc.Pixels()[699], kNearWhite);
    // Column 5 of the last row, away from the last column, so the white here comes from the row
    // rule alone.
    EXPECT_EQ(doc.Pixels()[299 * 700 + 5], kNearWhite);
}

TEST(ResizeDocument, MovesIndicesEvenUnderRepeatedColours) {
    for (DocumentResize resize : {DocumentResize{ResizeNearest}, DocumentResize{ResizeTruncated}}) {
        ImageDocument doc;
        LoadPicture(doc, 40, 30);
        Palette repeated = doc.PaletteColors();
        // Entries 5 and 9 now share a colour and every pixel is 9. A resize that went through
        // colours could come back with 5.
        repeated[9] = repeated[5];
        doc.InstallPicture(IndexedPicture(40, 30, UnsetBytes(40 * 30, 9), repeated));
        ASSERT_TRUE(resize(doc, 80, 60));
        EXPECT_EQ(doc.Pixels()[0], 9);
        // Row 58, column 78 is the last pixel the truncated rule still samples in 80 x 60; one
        // further either way is white.
        EXPECT_EQ(doc.WorkBitmap().indexRow(58)[78], 9);
    }
}

// Zero by zero is reported by returning false, not by an error, unlike the refusals below.
TEST(ResizeDocument, BothSizesZeroChangesNothing) {
    for (DocumentResize resize : {DocumentResize{ResizeNearest}, DocumentResize{ResizeTruncated}}) {
        ImageDocument doc;
        LoadPicture(doc, 32, 20);
        const Bitmap before = doc.WorkBitmap();
        const UnsetBytes pixels = doc.Pixels();
        EXPECT_FALSE(resize(doc, 0, 0));
        EXPECT_EQ(doc.WorkBitmap(), before);
        EXPECT_EQ(doc.Pixels(), pixels);
        EXPECT_EQ(doc.ImageWidth(), 32);
        EXPECT_EQ(doc.ImageHeight(), 20);
    }
}

TEST(ResizeDocument, RefusalsLeaveTheDocumentAsItWas) {
    struct Case {
        DocumentResize resize;
        int fromWidth, width, height;
        const char* message;  // empty: the size bound's message
    };
    // The truncated rule divides by new size - 1, so a side of 1 fails: 32 -> 1 gives 31 / 0, a
    // division by zero, while 1 -> 1 gives 0 / 0, an invalid operation.
    const Case cases[] = {
        {ResizeNearest, 32, -1, 10, "A picture cannot be -1 x 10 pixels"},
        {ResizeTruncated, 32, 10, -5, "A picture cannot be 10 x -5 pixels"},
        {ResizeNearest, 32, 16385, 1, ""},
        {ResizeTruncated, 32, 1, 16385, ""},
        {ResizeNearest, 32, 8193, 8193, ""},  // each side allowed, 67 million pixels not
        {ResizeTruncated, 32, 1, 10, "Floating point division by zero"},
        {ResizeTruncated, 32, 10, 1, "Floating point division by zero"},
        {ResizeTruncated, 1, 1, 10, "Invalid floating point operation"},  // (1 - 1) / (1 - 1)
    };
    for (const Case& c : cases) {
        ImageDocument doc;
        LoadPicture(doc, c.fromWidth, 20);
        const Bitmap before = doc.WorkBitmap();
        const UnsetBytes pixels = doc.Pixels();
        const std::string message = MessageOf(c.resize, doc, c.width, c.height);
        SCOPED_TRACE(message);
        // rfind from position 0 can match only at the start, so this is a prefix test; text after
        // the expected words is allowed.
        if (*c.message)
            EXPECT_EQ(message.rfind(c.message, 0), 0u);
        else
            EXPECT_NE(message.find("at most 16384 pixels a side"), std::string::npos);
        EXPECT_EQ(doc.WorkBitmap(), before);
        EXPECT_EQ(doc.Pixels(), pixels);
        EXPECT_EQ(doc.ImageWidth(), c.fromWidth);
        EXPECT_EQ(doc.ImageHeight(), 20);
    }
}

// The steps build on each other: the first resize leaves a 0 x 50 document, the two refused ones
// must keep it so, and the last starts from it.
TEST(ResizeDocument, OneSideZeroLeavesAPictureWithNoPixels) {
    ImageDocument doc;
    LoadPicture(doc, 32, 20);
    ASSERT_TRUE(ResizeNearest(doc, 0, 50));
    ExpectDocumentAgrees(doc, 0, 50);
    EXPECT_TRUE(doc.Pixels().empty());

    // Nothing to scale from: "Resize" divides by the width 0 and changes nothing.
    EXPECT_EQ(MessageOf(ResizeNearest, doc, 10, 10), "Floating point division by zero");
    // The nearest scale is new / old, here 0 / 0, whereas the 10 / 0 above is a plain division by
    // zero.
    EXPECT_EQ(MessageOf(ResizeNearest, doc, 0, 10), "Invalid floating point operation");
    ExpectDocumentAgrees(doc, 0, 50);

    // "Resize 2" has nothing to sample: the new picture is white.
    ASSERT_TRUE(ResizeTruncated(doc, 10, 10));
    ExpectDocumentAgrees(doc, 10, 10);
    // White still comes out as entry 42, so the palette must have survived the spell without
    // pixels.
    for (std::uint8_t index : doc.Pixels()) ASSERT_EQ(index, kNearWhite);
}

}  // namespace
