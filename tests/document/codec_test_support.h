#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "core/bitmap.h"
#include "core/errors.h"
#include "document/files_under.h"
#include "document/library_pictures.h"
#include "formats/picture_codecs.h"
#include "gtest/gtest.h"
#include "support/corpus.h"
#include "support/random_pictures.h"

namespace quarn {

// Fixtures shared by the codec tests: seeded indexed pictures, palettes with repeated colours, and
// comparison against reference pictures read through libpng.

// Only four distinct colours over the 256 entries: a reader that maps colours back to indices
// instead of keeping the file's indices loses them.
inline Palette RepeatedColorPalette() {
    Palette palette{};
    const PackedColor colors[] = {0x000000, 0x0000FF, 0x00FF00, 0xFFFFFF};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = colors[i % 4];
    return palette;
}

inline void ExpectSamePicture(const Bitmap& expected, const Bitmap& actual) {
    ASSERT_EQ(expected.width(), actual.width());
    ASSERT_EQ(expected.height(), actual.height());
    ASSERT_TRUE(actual.isIndexed());
    EXPECT_EQ(expected.palette(), actual.palette());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(expected.indexRow(y)[x], actual.indexRow(y)[x]) << "at " << x << ", " << y;
}

// Every pixel's colour equals the reference PNG's (as libpng reads it) at the same place.
inline void ExpectColorsOf(const std::string& referencePath, const Bitmap& picture) {
    const std::optional<LibraryPicture> reference = LibpngColours(referencePath);
    ASSERT_TRUE(reference) << "cannot read " << referencePath;
    ASSERT_EQ(reference->width, picture.width());
    ASSERT_EQ(reference->height, picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            ASSERT_EQ(reference->at(x, y), picture.colorAt(x, y))
                << referencePath << " at " << x << ", " << y;
        }
    }
}

// Every palette entry of a decoded picture has a zero top byte.
inline void ExpectCleanPalette(const Bitmap& picture) {
    for (PackedColor c : picture.palette()) ASSERT_EQ(c >> 24, 0u);
}

inline std::string CorpusPath(const std::string& relative) {
    return QUARN_CORPUS_DIR "/" + relative;
}
inline std::string TestDataPath(const std::string& relative) {
    return QUARN_TEST_DATA_DIR + relative;
}

// Reads every file under folder (recursively) through ReadPictureFile in this format: it either
// gives a picture of a sane size or throws EditorError with a message. Returns how many files
// decoded and how many were refused.
inline std::pair<int, int> SweepFolder(const std::string& folder, PictureFormat format) {
    int decoded = 0;
    int refused = 0;
    for (const std::string& path : FilesUnder(folder)) {
        try {
            const Bitmap picture = ReadPictureFile(path, format);
            EXPECT_FALSE(picture.isEmpty()) << path;
            EXPECT_TRUE(picture.isIndexed()) << path;
            ExpectCleanPalette(picture);
            ++decoded;
        } catch (const EditorError& e) {
            EXPECT_FALSE(e.message().empty()) << path;
            ++refused;
        }
    }
    return {decoded, refused};
}

// Seeded mutations of a valid file: a few bytes changed (mostly in the headers, where sizes and
// counts live) and sometimes the end cut off. Every mutant either decodes or throws EditorError;
// anything else (a crash, an out-of-bounds access under the sanitizers, another exception) fails.
inline void ExpectMutantsHandled(const std::vector<std::uint8_t>& valid,
                                 const std::function<Bitmap(std::span<const std::uint8_t>)>& decode,
                                 std::size_t headerBytes, int rounds, unsigned seed) {
    std::mt19937 gen(seed);
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::uint8_t> mutant = valid;
        const int changes = 1 + static_cast<int>(gen() % 4);
        for (int c = 0; c < changes; ++c) {
            const std::size_t span = (gen() % 4 != 0) ? headerBytes : mutant.size();
            const std::size_t at = gen() % span;
            mutant[at] = (gen() % 3 == 0) ? 0xFF : static_cast<std::uint8_t>(gen());
        }
        if (gen() % 4 == 0) mutant.resize(gen() % mutant.size());
        try {
            decode(mutant);
        } catch (const EditorError& e) {
            ASSERT_FALSE(e.message().empty()) << "round " << round;
        }
    }
}

}  // namespace quarn
