#include "operations/palette_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "core/errors.h"

using namespace quarn;

namespace {

// The rule spelled out as a search of every entry: an allowed entry equal in all 32 bits first,
// otherwise the least distance, the lowest index winning a tie.
int BruteForceNearest(const Palette& palette, const IndexSet& avoid, PackedColor color) {
    for (int i = 0; i < 256; ++i)
        if (!avoid.test(static_cast<std::size_t>(i)) && palette[i] == color) return i;
    int best = -1;
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        if (avoid.test(static_cast<std::size_t>(i))) continue;
        const int distance = ColorDistance(palette[i], color);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

Bitmap TrueColourRow(const std::vector<PackedColor>& colours) {
    Bitmap picture(static_cast<int>(colours.size()), 1, PixelFormat::TrueColor);
    for (std::size_t i = 0; i < colours.size(); ++i) picture.colorRow(0)[i] = colours[i];
    return picture;
}

IndexSet RangeOf(int first, int last) {
    IndexSet set;
    for (int i = first; i <= last; ++i) set.set(static_cast<std::size_t>(i));
    return set;
}

TEST(PaletteMatch, AgreesWithABruteForceSearchOverRandomPalettes) {
    std::mt19937 random(20261217);
    auto byte = [&random] { return static_cast<int>(random() & 0xFF); };
    for (int round = 0; round < 36; ++round) {
        // Spread palettes, tight clusters (long candidate lists) and few colours repeated often.
        Palette palette{};
        const int kind = round % 3;
        const int centre[3] = {byte(), byte(), byte()};
        for (int i = 0; i < 256; ++i) {
            if (kind == 0) {
                palette[i] = PackColor(byte(), byte(), byte());
            } else if (kind == 1) {
                palette[i] = PackColor(std::clamp(centre[0] + byte() % 40 - 20, 0, 255),
                                       std::clamp(centre[1] + byte() % 40 - 20, 0, 255),
                                       std::clamp(centre[2] + byte() % 40 - 20, 0, 255));
            } else {
                palette[i] = i < 12 ? PackColor(byte(), byte(), byte()) : palette[byte() % 12];
            }
        }
        for (int k = 0; k < 8; ++k) palette[byte()] = palette[byte()];  // repeats in any palette
        // Same red, green and blue as another entry, another top byte.
        palette[byte()] = palette[byte()] | (static_cast<PackedColor>(1 + byte() % 200) << 24);

        IndexSet avoid;
        if (round % 4 != 0) {
            const int first = byte();
            avoid |= RangeOf(first, std::min(255, first + byte() % 100));
            avoid.set(static_cast<std::size_t>(byte()));
        }
        if (round == 5) avoid = ~IndexSet().set(77);  // a single entry left

        std::vector<PackedColor> colours;
        for (int k = 0; k < 3000; ++k) colours.push_back(PackColor(byte(), byte(), byte()));
        for (int i = 0; i < 256; ++i) {
            const PackedColor entry = palette[i];
            colours.push_back(entry);
            colours.push_back(entry & 0xFFFFFF);
            colours.push_back(PackColor(RedOf(entry) + 1, GreenOf(entry), BlueOf(entry) - 1));
        }
        const Bitmap source = TrueColourRow(colours);
        const Bitmap result = MatchToPalette(source, palette, {Dithering::None, avoid});
        ASSERT_EQ(result.palette(), palette);
        for (std::size_t k = 0; k < colours.size(); ++k) {
            ASSERT_EQ(result.indexRow(0)[k], BruteForceNearest(palette, avoid, colours[k]))
                << "round " << round << " colour " << std::hex << colours[k];
        }
    }
}

// Every colour of whole 32-wide boxes of the cube, so that every cell of them is asked about:
// cells one entry settles, cells split between entries, and the chosen cell byte that means
// "search" (an unused index, or a real entry when all 256 are distinct and allowed). Lattices with
// an even spacing put many colours at equal distances from two entries.
TEST(PaletteMatch, EveryColourOfWholeBoxesAgreesWithABruteForceSearch) {
    std::mt19937 random(4242);
    auto byte = [&random] { return static_cast<int>(random() & 0xFF); };
    for (int round = 0; round < 6; ++round) {
        Palette palette{};
        IndexSet avoid;
        for (int i = 0; i < 256; ++i) {
            if (round % 3 == 0) {  // a 6 x 6 x 6 cube and random colours, all distinct
                palette[i] = i < 216 ? PackColor(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51)
                                     : PackColor(byte(), byte(), byte());
            } else if (round % 3 == 1) {  // an even lattice, some entries avoided
                palette[i] = PackColor(i % 7 * 40, i / 7 % 7 * 40, i / 49 * 40);
                if (byte() < 40) avoid.set(static_cast<std::size_t>(i));
            } else {  // a tight cluster: long lists, many cells split
                palette[i] = PackColor(std::clamp(120 + byte() % 48 - 24, 0, 255),
                                       std::clamp(60 + byte() % 48 - 24, 0, 255),
                                       std::clamp(200 + byte() % 48 - 24, 0, 255));
            }
        }
        // A box holding entries and one far from them all.
        const int boxes[2][3] = {{byte() / 32, byte() / 32, byte() / 32}, {3, 1, 6}};
        for (const auto& box : boxes) {
            Bitmap picture(256, 128, PixelFormat::TrueColor);
            for (int k = 0; k < 32768; ++k) {
                picture.colorRow(k / 256)[k % 256] = PackColor(
                    box[0] * 32 + k / 1024, box[1] * 32 + k / 32 % 32, box[2] * 32 + k % 32);
            }
            const Bitmap result = MatchToPalette(picture, palette, {Dithering::None, avoid});
            // The same through the search every x86-64 processor can run, a run at a time and
            // (every third colour, before its box is made) one colour at a time.
            PaletteMatcher portable(palette, avoid, PaletteMatcher::SearchPath::Portable);
            std::vector<int> single(32768, -1);
            for (int k = 0; k < 32768; k += 3)
                single[k] = portable.nearest(picture.colorRow(k / 256)[k % 256]);
            Bitmap portableResult(256, 128);
            for (int y = 0; y < 128; ++y)
                portable.nearestOfRun(picture.colorRow(y), portableResult.indexRow(y), 256);
            for (int k = 0; k < 32768; ++k) {
                const PackedColor colour = picture.colorRow(k / 256)[k % 256];
                const int expected = BruteForceNearest(palette, avoid, colour);
                ASSERT_EQ(result.indexRow(k / 256)[k % 256], expected)
                    << "round " << round << " colour " << std::hex << colour;
                ASSERT_EQ(portableResult.indexRow(k / 256)[k % 256], expected)
                    << "round " << round << " colour " << std::hex << colour;
                if (single[k] >= 0) {
                    ASSERT_EQ(single[k], expected)
                        << "round " << round << " colour " << std::hex << colour;
                }
            }
        }
    }
}

TEST(PaletteMatch, AllowedColoursComeInExactlyAndTiesGoToTheLowestIndex) {
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, i, 255 - i);
    palette[3] = PackColor(100, 100, 100);
    palette[7] = PackColor(110, 100, 100);
    palette[20] = PackColor(50, 60, 70);  // equal colours at 20 and 30: 20 wins
    palette[30] = PackColor(50, 60, 70);
    palette[40] = PackColor(10, 200, 10);  // equal colours at 40 and 45, 40 avoided: 45 wins
    palette[45] = PackColor(10, 200, 10);
    IndexSet avoid;
    avoid.set(40);

    struct Case {
        PackedColor colour;
        int index;
    };
    const Case cases[] = {
        {PackColor(105, 100, 100), 3},  // 5 from 3 and from 7: not a colour of the palette
        {PackColor(50, 60, 70), 20},   {PackColor(10, 200, 10), 45},
        {PackColor(110, 100, 100), 7}, {PackColor(200, 200, 55), 200},
    };
    std::vector<PackedColor> colours;
    for (const Case& c : cases) colours.push_back(c.colour);
    const Bitmap result = MatchToPalette(TrueColourRow(colours), palette, {Dithering::None, avoid});
    for (std::size_t k = 0; k < colours.size(); ++k) {
        EXPECT_EQ(result.indexRow(0)[k], cases[k].index) << std::hex << colours[k];
        if (k > 0) {
            EXPECT_EQ(result.colorAt(static_cast<int>(k), 0), colours[k]);
        }
    }
}

TEST(PaletteMatch, AvoidedEntriesAreNeverUsedEvenForTheirExactColour) {
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, (i * 3) & 0xFF, (i * 5) & 0xFF);
    palette[250] = PackColor(255, 0, 255);  // only the avoided range holds this colour exactly
    palette[17] = PackColor(250, 10, 250);
    const IndexSet avoid = RangeOf(240, 255);
    std::vector<PackedColor> colours(500, PackColor(255, 0, 255));
    for (int i = 0; i < 500; ++i) colours.push_back(palette[200 + i % 56]);
    for (Dithering dithering : {Dithering::None, Dithering::FloydSteinberg}) {
        const Bitmap result = MatchToPalette(TrueColourRow(colours), palette, {dithering, avoid});
        for (int x = 0; x < result.width(); ++x) EXPECT_LT(result.indexRow(0)[x], 240) << x;
        if (dithering == Dithering::None) {
            EXPECT_EQ(result.indexRow(0)[0], 17);
        }
    }
}

// The diffusion spelled out again over the brute-force search: rows alternating direction, the
// error in sixteenths (7 ahead; 3, 5 and 1 on the next row), each colour plus its error clamped.
Bitmap BruteForceDithered(const Bitmap& source, const Palette& palette, const IndexSet& avoid) {
    const int width = source.width();
    Bitmap result(width, source.height(), PixelFormat::Indexed8);
    result.setPalette(palette);
    std::vector<std::array<int, 3>> current(static_cast<std::size_t>(width + 2));
    std::vector<std::array<int, 3>> next(current.size());
    for (int y = 0; y < source.height(); ++y) {
        const int step = y % 2 == 0 ? 1 : -1;
        for (int n = 0; n < width; ++n) {
            const int x = step > 0 ? n : width - 1 - n;
            const PackedColor wanted = source.colorRow(y)[x];
            const int channel[3] = {RedOf(wanted), GreenOf(wanted), BlueOf(wanted)};
            const std::array<int, 3>& ahead = current[static_cast<std::size_t>(x + 1)];
            int wide[3];
            for (int c = 0; c < 3; ++c)
                wide[c] = std::clamp(channel[c] + ((ahead[c] + 8) >> 4), 0, 255);
            const int index =
                BruteForceNearest(palette, avoid, PackColor(wide[0], wide[1], wide[2]));
            result.indexRow(y)[x] = static_cast<std::uint8_t>(index);
            const int got[3] = {RedOf(palette[index]), GreenOf(palette[index]),
                                BlueOf(palette[index])};
            for (int c = 0; c < 3; ++c) {
                const int error = wide[c] - got[c];
                if (n + 1 < width) current[static_cast<std::size_t>(x + 1 + step)][c] += error * 7;
                next[static_cast<std::size_t>(x + 1 - step)][c] += error * 3;
                next[static_cast<std::size_t>(x + 1)][c] += error * 5;
                next[static_cast<std::size_t>(x + 1 + step)][c] += error;
            }
        }
        current.swap(next);
        std::fill(next.begin(), next.end(), std::array<int, 3>{});
    }
    return result;
}

TEST(PaletteMatch, FloydSteinbergAgreesWithTheSameDiffusionOverABruteForceSearch) {
    std::mt19937 random(99);
    auto byte = [&random] { return static_cast<int>(random() & 0xFF); };
    for (int round = 0; round < 4; ++round) {
        Palette palette{};
        for (int i = 0; i < 256; ++i) {
            palette[i] = round % 2 == 0 ? PackColor(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51)
                                        : PackColor(byte() / 2 + 60, byte() / 2, byte() / 2 + 100);
        }
        IndexSet avoid;
        if (round >= 2) avoid = RangeOf(10, 60);
        // Gradients with noise, reaching the edges of the cube.
        Bitmap picture(96, 64, PixelFormat::TrueColor);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 96; ++x) {
                picture.colorRow(y)[x] =
                    PackColor(std::clamp(x * 3 + byte() % 31 - 15, 0, 255),
                              std::clamp(y * 4 + byte() % 31 - 15, 0, 255), (x + y) * 2 % 256);
            }
        }
        const Bitmap expected = BruteForceDithered(picture, palette, avoid);
        EXPECT_EQ(MatchToPalette(picture, palette, {Dithering::FloydSteinberg, avoid}), expected)
            << "round " << round;
        // The same through the plain loop every x86-64 processor can run.
        PaletteMatcher portable(palette, avoid, PaletteMatcher::SearchPath::Portable);
        EXPECT_EQ(MatchToPalette(picture, portable, Dithering::FloydSteinberg), expected)
            << "round " << round;
    }
}

// The mean colour of a flat 64 x 64 area dithered into a palette that has no entry near it.
TEST(PaletteMatch, FloydSteinbergKeepsTheMeanColourOfAFlatArea) {
    // A 3 x 3 x 3 colour cube (levels 0, 127, 254), repeated to fill the palette.
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        const int k = i % 27;
        palette[i] = PackColor(k / 9 * 127, k / 3 % 3 * 127, k % 3 * 127);
    }
    const PackedColor targets[] = {PackColor(90, 160, 30), PackColor(200, 40, 120),
                                   PackColor(20, 20, 20), PackColor(250, 250, 5),
                                   PackColor(127, 64, 191)};
    for (const IndexSet& avoid : {IndexSet(), RangeOf(0, 100)}) {
        for (PackedColor target : targets) {
            Bitmap flat(64, 64, PixelFormat::TrueColor);
            flat.fill(target);
            const Bitmap result = MatchToPalette(flat, palette, {Dithering::FloydSteinberg, avoid});
            double sum[3] = {0, 0, 0};
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    ASSERT_FALSE(avoid.test(result.indexRow(y)[x]));
                    const PackedColor got = result.colorAt(x, y);
                    sum[0] += RedOf(got);
                    sum[1] += GreenOf(got);
                    sum[2] += BlueOf(got);
                }
            }
            const PackedColor mean = PackColor(static_cast<int>(std::lround(sum[0] / 4096)),
                                               static_cast<int>(std::lround(sum[1] / 4096)),
                                               static_cast<int>(std::lround(sum[2] / 4096)));
            EXPECT_LE(ColorDistance(mean, target), 12)
                << std::hex << target << " came out as " << mean;
            // Undithered, the whole area is one entry: the mean rule is the dithering's doing.
            const Bitmap plain = MatchToPalette(flat, palette, {Dithering::None, avoid});
            EXPECT_GT(ColorDistance(plain.colorAt(0, 0), target), 12) << std::hex << target;
        }
    }
}

// A batch keeps one matcher for all its pictures: what the earlier pictures settled must give the
// later ones the same answers a fresh matcher would, dithered or not.
TEST(PaletteMatch, AMatcherKeptAcrossPicturesMatchesLikeAFreshOne) {
    std::mt19937 random(4242);
    auto byte = [&random] { return static_cast<int>(random() & 0xFF); };
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(byte(), byte() / 2 + 64, byte());
    palette[9] = palette[200];  // a repeat, for the tie rule
    const IndexSet avoid = RangeOf(100, 130);
    PaletteMatcher kept(palette, avoid);
    for (int picture = 0; picture < 4; ++picture) {
        // Overlapping colour ranges, so later pictures meet boxes and cells settled before.
        Bitmap source(48, 40, PixelFormat::TrueColor);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x)
                source.colorRow(y)[x] =
                    PackColor((x * 4 + picture * 30 + byte() % 21) & 0xFF,
                              (y * 5 + byte() % 21) & 0xFF, (x + y + picture * 50) & 0xFF);
        for (Dithering dithering : {Dithering::None, Dithering::FloydSteinberg}) {
            EXPECT_EQ(MatchToPalette(source, kept, dithering),
                      MatchToPalette(source, palette, {dithering, avoid}))
                << "picture " << picture;
        }
    }
}

TEST(PaletteMatch, AnIndexedSourceCountsByItsOwnColours) {
    Palette sourcePalette{};
    for (int i = 0; i < 256; ++i) sourcePalette[i] = PackColor(i, 255 - i, (i * 11) & 0xFF);
    Bitmap indexed(23, 17);
    indexed.setPalette(sourcePalette);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            indexed.indexRow(y)[x] = static_cast<std::uint8_t>(x * 9 + y * 5);
    Bitmap trueColour = indexed;
    trueColour.setFormat(PixelFormat::TrueColor);

    Palette target{};
    for (int i = 0; i < 256; ++i) target[i] = PackColor((i * 37) & 0xFF, (i * 59) & 0xFF, i);
    for (Dithering dithering : {Dithering::None, Dithering::FloydSteinberg}) {
        const MatchOptions options{dithering, RangeOf(0, 15)};
        EXPECT_EQ(MatchToPalette(indexed, target, options),
                  MatchToPalette(trueColour, target, options));
    }
}

TEST(PaletteMatch, AvoidingEveryEntryIsRefusedAndAnEmptyPictureStaysEmpty) {
    Palette palette{};
    Bitmap picture(4, 4, PixelFormat::TrueColor);
    EXPECT_THROW(MatchToPalette(picture, palette, {Dithering::None, RangeOf(0, 255)}), EditorError);
    EXPECT_THROW(PaletteMatcher(palette, RangeOf(0, 255)), EditorError);
    const Bitmap empty = MatchToPalette(Bitmap(0, 5, PixelFormat::TrueColor), palette, {});
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.isIndexed());
}

}  // namespace
