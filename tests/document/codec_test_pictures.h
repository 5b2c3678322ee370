#pragma once

// Pictures and helpers shared by the tests of the library-backed codecs.

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "document/files_under.h"
#include "support/corpus.h"
#include "support/random_pictures.h"

namespace quarn {

// A smooth picture of many colours: red across, green down, blue along the diagonal.
inline Bitmap GradientPicture(int width, int height) {
    Bitmap picture(width, height, PixelFormat::TrueColor);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.colorRow(y)[x] = PackColor(x * 255 / (width - 1), y * 255 / (height - 1),
                                               (x + y) * 255 / (width + height - 2));
    return picture;
}

// Mean over the pixels of the summed red, green and blue differences of what two pictures show.
inline double MeanColourDistance(const Bitmap& a, const Bitmap& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            total += ColorDistance(a.colorAt(x, y), b.colorAt(x, y));
    return total / (static_cast<double>(a.width()) * a.height());
}

inline std::string TestDataPath(const std::string& name) {
    return QUARN_TEST_DATA_DIR + name;
}

// Every file under the corpus folder for one format, sorted; empty when the corpus is missing.
inline std::vector<std::string> CorpusFiles(const std::string& format) {
    return FilesUnder(QUARN_CORPUS_DIR "/" + format);
}

// Every palette entry of a decoded picture has a zero top byte.
inline bool PaletteTopBytesClear(const Bitmap& picture) {
    for (PackedColor c : picture.palette())
        if (c >> 24) return false;
    return true;
}

}  // namespace quarn
