// Our own clipboard form of a picture (the standard image: tests/gui/qt_images_test.cpp).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "codec_test_support.h"
#include "core/errors.h"
#include "formats/clipboard_picture.h"

using namespace quarn;
using ::testing::HasSubstr;

namespace {

// Builds the 16-byte header by hand: eight signature bytes, then width and height as four bytes
// each, lowest byte first, so 16385 (0x4001) becomes 01 40 00 00. Callers add the palette space
// themselves.
std::vector<std::uint8_t> HeaderOf(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes{'Q', 'K', 'I', 'V', 'P', 'I', 'C', '1'};
    for (std::uint32_t v : {width, height})
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
    return bytes;
}

// The message must contain the given part, so a block refused for the wrong reason still fails.
// ADD_FAILURE records the failure without throwing, and any exception other than EditorError
// escapes to the test framework.
void ExpectRefused(const std::vector<std::uint8_t>& bytes, const char* part) {
    try {
        DecodeClipboardPicture(bytes);
        ADD_FAILURE() << "decoded";
    } catch (const EditorError& e) {
        EXPECT_THAT(e.message(), HasSubstr(std::string(part)));
    }
}

}  // namespace

TEST(ClipboardPicture, KeepsEveryIndexUnderAPaletteWithRepeatedColours) {
    for (auto [width, height] : {std::pair{1, 1}, std::pair{37, 23}, std::pair{640, 480}}) {
        Bitmap picture = RandomIndexedPicture(width, height, static_cast<unsigned>(width));
        picture.setPalette(RepeatedColorPalette());
        const std::vector<std::uint8_t> bytes = EncodeClipboardPicture(picture);
        // Header, 256 palette entries of three bytes, then one byte per pixel with no row padding:
        // 37 by 23 gives 16 + 768 + 851 = 1635.
        EXPECT_EQ(bytes.size(), 16u + 768u + static_cast<std::size_t>(width) * height);
        ExpectSamePicture(picture, DecodeClipboardPicture(bytes));
    }
}

TEST(ClipboardPicture, RefusesCutLongForeignEmptyAndOversizedBlocks) {
    // Fifteen pixels make this block 799 bytes, so the cut at 400 falls within the palette, which
    // spans bytes 16 to 783.
    const std::vector<std::uint8_t> good = EncodeClipboardPicture(RandomIndexedPicture(5, 3, 1));
    ExpectRefused({}, "cut short");
    ExpectRefused({good.begin(), good.begin() + 10}, "cut short");   // inside the header
    ExpectRefused({good.begin(), good.begin() + 400}, "cut short");  // inside the palette
    ExpectRefused({good.begin(), good.end() - 1}, "cut short");      // one index missing
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    ExpectRefused(longer, "more than");
    std::vector<std::uint8_t> foreign = good;
    foreign[0] = 'X';
    ExpectRefused(foreign, "not a picture");
    std::vector<std::uint8_t> empty = HeaderOf(0, 7);
    // With zero width this is exactly the full length, so the length checks have nothing to object
    // to and the empty size itself must be refused.
    empty.resize(16 + 768);
    ExpectRefused(empty, "no picture");

    // Sizes past the bound are refused from the header alone, before anything is allocated for
    // them: the block holds no more than the header and the palette.
    for (auto [width, height] : {std::pair<std::uint32_t, std::uint32_t>{16385, 1},
                                 {1, 16385},
                                 {16384, 16384},
                                 {0xFFFFFFFFu, 0xFFFFFFFFu},
                                 {0x80000000u, 2}}) {
        // The product needs care as well as the sides: 0x80000000 times 2 wraps to 0 in 32 bits,
        // which would match this block's absent pixels.
        std::vector<std::uint8_t> hostile = HeaderOf(width, height);
        hostile.resize(16 + 768);
        ExpectRefused(hostile, "at most");
    }
}

// Seeded damage to a valid block: every result is a refusal or a picture of the size it claims.
TEST(ClipboardPicture, DamagedBlocksAreDecodedOrRefusedNeverMisread) {
    const std::vector<std::uint8_t> good = EncodeClipboardPicture(RandomIndexedPicture(12, 9, 4));
    std::mt19937 gen(99);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes = good;
        const int changes = 1 + static_cast<int>(gen() % 4);
        // Offsets 0 to 23 cover the header and the first eight palette bytes, so some rounds leave
        // a block that still decodes.
        for (int i = 0; i < changes; ++i) bytes[gen() % 24] = static_cast<std::uint8_t>(gen());
        // The new length runs from 0 to the full 892, so this can empty the block or leave it
        // whole, but never lengthen it.
        if (gen() % 3 == 0) bytes.resize(gen() % (bytes.size() + 1));
        try {
            const Bitmap picture = DecodeClipboardPicture(bytes);
            EXPECT_EQ(bytes.size(),
                      16u + 768u + static_cast<std::size_t>(picture.width()) * picture.height());
        } catch (const EditorError&) {
        }
    }
}
