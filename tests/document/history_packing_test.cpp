// What the undo history keeps of a large step: its bands packed (a flood of one index costs next
// to nothing, noise hardly more than its own bytes), restored byte for byte; and the packing of a
// band on its own.

#include <random>

#include "document/packed_rows.h"
#include "document/undo_history.h"
#include "tool_fixture.h"

using namespace quarn;

namespace {

std::vector<std::uint8_t> Noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

struct BandCase {
    const char* name;
    std::vector<std::uint8_t> band;
    std::size_t mostPacked;  // the packed length may be at most this
};

std::vector<BandCase> BandCases() {
    std::vector<std::uint8_t> mixed = Noise(200 * 1000, 3);
    std::fill(mixed.begin() + 50 * 1000, mixed.begin() + 150 * 1000, 17);
    return {
        {"Empty", {}, 0},
        {"OneByte", {42}, 1},
        {"Flood", std::vector<std::uint8_t>(256 * 1024, 9), 1200},
        {"NoiseKeptAsItIs", Noise(256 * 1024, 1), 256 * 1024},
        {"NoiseAndAFlood", mixed, 101 * 1000 + 1000},
    };
}

TEST(PackedBands, EachBandUnpacksToItsBytesAndNoiseCostsNoMoreThanItself) {
    for (const BandCase& c : BandCases()) {
        SCOPED_TRACE(c.name);
        // Packed after something already in the buffer, as the history's bands follow each other.
        std::vector<std::uint8_t> packed{1, 2, 3};
        const std::size_t length = PackBand(c.band.data(), c.band.size(), packed);
        ASSERT_EQ(packed.size(), 3 + length);
        EXPECT_LE(length, c.mostPacked);
        std::vector<std::uint8_t> out(c.band.size() + 1, 0xEE);
        ASSERT_TRUE(UnpackBand(packed.data() + 3, length, out.data(), c.band.size()));
        EXPECT_TRUE(std::equal(c.band.begin(), c.band.end(), out.begin()));
        EXPECT_EQ(out.back(), 0xEE) << "nothing written past the band";
    }
}

TEST(PackedBands, BytesThatAreNoBandAreRefused) {
    const std::vector<std::uint8_t> flood(64 * 1024, 5);
    std::vector<std::uint8_t> packed;
    const std::size_t length = PackBand(flood.data(), flood.size(), packed);
    ASSERT_LT(length, flood.size());
    std::vector<std::uint8_t> out(flood.size());
    EXPECT_FALSE(UnpackBand(packed.data(), length, out.data(), flood.size() - 1))
        << "a band of another length";
    EXPECT_FALSE(UnpackBand(packed.data(), length - 1, out.data(), flood.size())) << "cut short";
}

// A whole-picture edit of the 320 x 200 picture (128,000 bytes before and after: packed).
struct PackedStepCase {
    const char* name;
    bool noise;       // the picture before: noise, else a flood of one index
    bool clearWhole;  // the edit: Delete of a selection of the whole picture, else a Fill click
    std::size_t mostHeld;
};

const PackedStepCase kPackedStepCases[] = {
    // Two floods: a few hundred bytes.
    {"FloodFilledOver", false, false, 2 * 1024},
    {"FloodCleared", false, true, 2 * 1024},
    // Noise before, a flood after: the noise's 64,000 bytes and little more.
    {"NoiseCleared", true, true, 64000 + 2 * 1024},
};

class PackedSteps : public ToolFixture, public ::testing::WithParamInterface<PackedStepCase> {};

TEST_P(PackedSteps, AWholePictureStepKeepsLittleAndRestoresExactly) {
    const PackedStepCase& c = GetParam();
    Bitmap picture(kWidth, kHeight);
    picture.setPalette(DistinctPalette());
    const std::vector<std::uint8_t> noise = Noise(static_cast<std::size_t>(kWidth) * kHeight, 7);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.indexRow(y)[x] = c.noise ? noise[static_cast<std::size_t>(y) * kWidth + x] : 30;
    doc.ReplacePicture(picture);
    screen.PresentImage();
    const UnsetBytes before = doc.Pixels();
    doc.ChooseCurrentColor(31);
    doc.Tools.BackgroundIndex = 32;
    if (c.clearWhole) {
        Drag(Tool::Select, {{0, 0}, {kWidth, kHeight}});
        ASSERT_TRUE(machine.DeleteSelectedArea());
    } else {
        Click(Tool::Fill, 5, 5);
    }
    const UnsetBytes after = doc.Pixels();
    const std::uint8_t expected = c.clearWhole ? 32 : 31;
    ASSERT_TRUE(std::all_of(after.begin(), after.end(), [&](std::uint8_t b) {
        return b == expected;
    })) << "the edit changes every pixel";
    ASSERT_EQ(doc.History().Top(), 1);
    EXPECT_LE(doc.History().HeldBytes(), c.mostHeld);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(doc.History().Undo(doc).restored);
        ASSERT_EQ(doc.Pixels(), before) << "round " << round;
        ASSERT_TRUE(doc.History().Redo(doc).restored);
        ASSERT_EQ(doc.Pixels(), after) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Undo, PackedSteps, ::testing::ValuesIn(kPackedStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
