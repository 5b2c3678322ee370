// Every way this processor can do a quarter turn (16-, 32- and 64-byte vectors, chosen while
// running), each held to the per-pixel definition of the turn. The wider ways work in tiles of
// 64 source columns by 32 or 64 rows, the last tile of a row and the last row of tiles moved back
// over the ones before to end on the edge, and leave pictures smaller than a tile to the
// narrowest; that one works in 8 x 16 blocks and, from 4 MB, in 64-column bands. From 8 MB, where
// the result's rows are not whole cache lines, the 64-byte way instead writes whole result lines,
// joining each strip's runs with the strip before's, in bands of 512 source columns and 16-column
// tiles. So the sizes end just before, on and just after each of those. The result lies between
// guard bytes, so a tile that wrote past either end shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "operations/region_kernels.h"

using namespace quarn;

namespace {

constexpr int kGuard = 256;
constexpr std::uint8_t kGuardByte = 0xA5;

std::vector<TurnPath> AvailablePaths() {
    std::vector<TurnPath> paths;
    for (const TurnPath path : {TurnPath::Baseline, TurnPath::Avx2, TurnPath::Avx512})
        if (TurnPathAvailable(path)) paths.push_back(path);
    return paths;
}

std::string PathName(TurnPath path) {
    switch (path) {
        case TurnPath::Baseline:
            return "baseline";
        case TurnPath::Avx2:
            return "AVX2";
        case TurnPath::Avx512:
            return "AVX-512";
    }
    return "?";
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(gen());
    return bytes;
}

struct Size {
    int width, height;
};

// The quarter turn of `source` by its definition, pixel by pixel: the result is height wide and
// width high; clockwise the source's left column becomes the top row, read from the bottom up,
// counter-clockwise its right column, read from the top down.
std::vector<std::uint8_t> TurnedByDefinition(const std::vector<std::uint8_t>& source,
                                             const Size& size, bool clockwise) {
    const auto [width, height] = size;
    std::vector<std::uint8_t> result(source.size());
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < height; ++x) {
            const int sx = clockwise ? y : width - 1 - y;
            const int sy = clockwise ? height - 1 - x : x;
            result[static_cast<std::size_t>(y) * height + x] =
                source[static_cast<std::size_t>(sy) * width + sx];
        }
    return result;
}

// Turns `source` with `path` and compares the result with `expected` and the guard bytes round it
// with what they were. Returns the first difference, or an empty string.
std::string TurnAndCompare(TurnPath path, const std::vector<std::uint8_t>& source, const Size& size,
                           bool clockwise, const std::vector<std::uint8_t>& expected) {
    const std::size_t count = source.size();
    std::vector<std::uint8_t> buffer(count + 2 * kGuard, kGuardByte);
    std::uint8_t* result = buffer.data() + kGuard;
    TurnQuarterWith(path, source.data(), size.width, size.height, result, clockwise);
    if (std::memcmp(result, expected.data(), count) != 0) {
        std::size_t at = 0;
        while (result[at] == expected[at]) ++at;
        return "result (" + std::to_string(at % size.height) + ", " +
               std::to_string(at / size.height) + ") is " + std::to_string(result[at]) + ", not " +
               std::to_string(expected[at]);
    }
    for (int i = 0; i < kGuard; ++i) {
        if (buffer[i] != kGuardByte)
            return "written " + std::to_string(kGuard - i) + " bytes before the result";
        if (buffer[kGuard + count + i] != kGuardByte)
            return "written " + std::to_string(i + 1) + " bytes past the result";
    }
    return {};
}

void ExpectEveryPathTurns(const Size& size, unsigned seed) {
    const auto source = RandomBytes(static_cast<std::size_t>(size.width) * size.height, seed);
    for (const bool clockwise : {true, false}) {
        const auto expected = TurnedByDefinition(source, size, clockwise);
        for (const TurnPath path : AvailablePaths()) {
            SCOPED_TRACE(PathName(path) + (clockwise ? " clockwise " : " counter-clockwise ") +
                         std::to_string(size.width) + " x " + std::to_string(size.height));
            EXPECT_EQ(TurnAndCompare(path, source, size, clockwise, expected), "");
        }
    }
}

// Widths round the 64-column tiles (one, two, and enough for the source rows fetched two tiles
// ahead), heights round the 32- and 64-row tiles and the 8-row blocks, single rows and columns,
// and odd sizes whose rows start anywhere in a cache line.
TEST(QuarterTurnPaths, EveryPathMatchesTheDefinitionAtEverySize) {
    const Size sizes[] = {
        {1, 1},     {1, 64},   {64, 1},   {1, 200},  {200, 1},   {63, 64},   {64, 63},
        {64, 64},   {65, 65},  {64, 32},  {64, 31},  {64, 33},   {127, 96},  {128, 128},
        {129, 127}, {191, 64}, {192, 64}, {193, 65}, {256, 129}, {257, 200}, {320, 71},
        {333, 257}, {100, 37}, {17, 300}, {640, 8},  {640, 7},   {385, 95},  {448, 160},
    };
    unsigned seed = 1;
    for (const Size& size : sizes) ExpectEveryPathTurns(size, seed++);
}

// Pictures of 4 MB and more, which the narrowest way streams past the caches in bands, and of
// 8 MB and more, which the 64-byte way turns into whole result lines. Their result rows (the
// source's height) start at every place in a cache line or at a few; and they end past their last
// block, tile, band and strip:
TEST(QuarterTurnPaths, LargePicturesTurnAsSmallOnesDo) {
    const Size sizes[] = {
        {2085, 2013},  // 4 MB: streamed by the narrowest way only
        {2085, 4027},  // last band 37 columns, its last tile moved back
        {4111, 2041},  // last band 512 + 15 columns (no band narrower than a tile)
        {1000, 8389},  // two bands, the second 488 columns
        {100, 83887},  // one band narrower than 512, many strips
        {65536, 129},  // three strips, the last moved back all but one row
        {131072, 65},  // two strips: nothing joined, the last moved back
        {2049, 4093},  // just under 8 MB: the tiles
        {2049, 4095},  // just over 8 MB
    };
    unsigned seed = 100;
    for (const Size& size : sizes) ExpectEveryPathTurns(size, seed++);
}

// The half turn and the horizontal flip on every path, against the definition: widths round the
// 16- and 32-byte vectors and the two-ended 64-byte step of the flip, and a picture of 4 MB and
// more, whose half turn streams its rows from their first 32- or 16-byte boundary on. The half
// turn's result lies between guard bytes.
TEST(QuarterTurnPaths, EveryPathTurnsHalfAndFlipsAsTheDefinitionHasIt) {
    const Size sizes[] = {{1, 1},   {15, 2},  {16, 3},  {17, 2},   {31, 2},     {32, 2},
                          {33, 3},  {63, 2},  {64, 2},  {65, 3},   {95, 2},     {127, 4},
                          {128, 2}, {129, 3}, {320, 7}, {1000, 3}, {2085, 2013}};
    unsigned seed = 40;
    for (const Size& size : sizes) {
        const auto source = RandomBytes(static_cast<std::size_t>(size.width) * size.height, seed++);
        // Each row the other way round: the flip's definition.
        std::vector<std::uint8_t> mirrored = source;
        for (int y = 0; y < size.height; ++y)
            std::reverse(mirrored.begin() + static_cast<std::ptrdiff_t>(y) * size.width,
                         mirrored.begin() + static_cast<std::ptrdiff_t>(y + 1) * size.width);
        for (const TurnPath path : AvailablePaths()) {
            SCOPED_TRACE(PathName(path) + " " + std::to_string(size.width) + " x " +
                         std::to_string(size.height));
            std::vector<std::uint8_t> buffer(source.size() + 2 * kGuard, kGuardByte);
            TurnHalfWith(path, source.data(), size.width, size.height, buffer.data() + kGuard);
            std::vector<std::uint8_t> expected(source.rbegin(), source.rend());
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin() + kGuard))
                << "half turn";
            EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + kGuard,
                                    [](std::uint8_t b) { return b == kGuardByte; }) &&
                        std::all_of(buffer.end() - kGuard, buffer.end(),
                                    [](std::uint8_t b) { return b == kGuardByte; }))
                << "the half turn wrote past its result";
            std::vector<std::uint8_t> flipped = source;
            for (int y = 0; y < size.height; ++y)
                ReverseBytesInPlaceWith(
                    path, flipped.data() + static_cast<std::size_t>(y) * size.width, size.width);
            EXPECT_EQ(flipped, mirrored) << "horizontal flip";
        }
    }
}

}  // namespace
