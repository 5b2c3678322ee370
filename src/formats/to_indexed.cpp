#include "formats/to_indexed.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace quarn {

namespace {

constexpr PackedColor kColourBits = 0xFFFFFF;

// The picture's first 256 distinct colours in the order they appear, rows from the top, and each
// pixel's index among them; false once a 257th colour turns up (the palette then holds the
// first 256).
bool IndexExactly(const Bitmap& picture, Bitmap& indexed, Palette& palette) {
    std::unordered_map<PackedColor, std::uint8_t> indexOf;
    indexOf.reserve(512);
    palette = Palette{};
    indexed.reshape(picture.width(), picture.height(), PixelFormat::Indexed8);
    PackedColor last = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    for (int y = 0; y < picture.height(); ++y) {
        const PackedColor* from = picture.colorRow(y);
        std::uint8_t* to = indexed.indexRow(y);
        for (int x = 0; x < picture.width(); ++x) {
            const PackedColor colour = from[x] & kColourBits;
            if (!haveLast || colour != last) {
                if (indexOf.size() == 256 && !indexOf.contains(colour)) return false;
                auto [at, added] =
                    indexOf.try_emplace(colour, static_cast<std::uint8_t>(indexOf.size()));
                if (added) palette[at->second] = colour;
                last = colour;
                lastIndex = at->second;
                haveLast = true;
            }
            to[x] = lastIndex;
        }
    }
    indexed.setPalette(palette);
    return true;
}

// The colour reduction of a picture of more than 256 colours that to_indexed.h names, done on our
// bitmap so that no GUI library is needed: its results are the editor's since long, and a picture
// converted again must come out the same.
//
// The palette: a 6 x 6 x 6 colour cube in entries 0 to 215 (entry (r * 6 + g) * 6 + b has the
// levels r, g, b of 0 to 5, each level 51 apart), entries 216 to 255 the 217th to 256th distinct
// colours of the picture (left there by the count that found it has too many).
//
// The indices: each channel on its own is brought to its six levels with its error spread to
// the neighbours, 7/16 ahead on the row and 1/16, 5/16 and 3/16 on the row below; even rows
// (from 0) run right to left and odd rows left to right, the error pushed with arithmetic shifts.
// One quirk is kept: a left-to-right row gives its 3/16 back down and to the left only from its
// third pixel on.
constexpr int kLevels = 6;

int CubeIndex(int red, int green, int blue) {
    return (red * kLevels + green) * kLevels + blue;
}

Bitmap DiffuseOntoColourCube(const Bitmap& picture, const Palette& firstColours) {
    const int width = picture.width();
    const int height = picture.height();
    Palette palette = firstColours;
    for (int r = 0; r < kLevels; ++r)
        for (int g = 0; g < kLevels; ++g)
            for (int b = 0; b < kLevels; ++b)
                palette[static_cast<std::size_t>(CubeIndex(r, g, b))] = PackColor(
                    r * 255 / (kLevels - 1), g * 255 / (kLevels - 1), b * 255 / (kLevels - 1));

    Bitmap indexed;
    indexed.reshape(width, height, PixelFormat::Indexed8);
    const std::size_t w = static_cast<std::size_t>(width);
    // Per channel: the row being placed (with the error it has been given) and the row below.
    std::vector<int> rows[3][2];
    std::vector<int> levels[3];
    for (int c = 0; c < 3; ++c) {
        rows[c][0].resize(w);
        rows[c][1].resize(w);
        levels[c].resize(w);
    }
    const auto channel = [](PackedColor colour, int c) {
        return c == 0 ? RedOf(colour) : c == 1 ? GreenOf(colour) : BlueOf(colour);
    };
    for (int y = 0; y < height; ++y) {
        for (int c = 0; c < 3; ++c) {
            std::vector<int>& here = rows[c][y & 1];
            std::vector<int>& below = rows[c][(y + 1) & 1];
            if (y == 0) {
                const PackedColor* from = picture.colorRow(0);
                for (std::size_t x = 0; x < w; ++x) here[x] = channel(from[x], c);
            }
            if (y + 1 < height) {
                const PackedColor* from = picture.colorRow(y + 1);
                for (std::size_t x = 0; x < w; ++x) below[x] = channel(from[x], c);
            }
            std::vector<int>& level = levels[c];
            const auto place = [&](int x) {
                const int value = here[static_cast<std::size_t>(x)];
                const int chosen = std::clamp((value * 5 + 128) / 255, 0, 5);
                level[static_cast<std::size_t>(x)] = chosen;
                return value - chosen * 255 / 5;
            };
            if (y & 1) {
                for (int x = 0; x < width; ++x) {
                    const int error = place(x);
                    const auto at = static_cast<std::size_t>(x);
                    if (x + 1 < width) {
                        here[at + 1] += (error * 7) >> 4;
                        below[at + 1] += error >> 4;
                    }
                    below[at] += (error * 5) >> 4;
                    if (x > 1) below[at - 1] += (error * 3) >> 4;
                }
            } else {
                for (int x = width - 1; x >= 0; --x) {
                    const int error = place(x);
                    const auto at = static_cast<std::size_t>(x);
                    if (x > 0) {
                        here[at - 1] += (error * 7) >> 4;
                        below[at - 1] += error >> 4;
                    }
                    below[at] += (error * 5) >> 4;
                    if (x + 1 < width) below[at + 1] += (error * 3) >> 4;
                }
            }
        }
        std::uint8_t* to = indexed.indexRow(y);
        for (std::size_t x = 0; x < w; ++x)
            to[x] = static_cast<std::uint8_t>(CubeIndex(levels[0][x], levels[1][x], levels[2][x]));
    }
    indexed.setPalette(palette);
    return indexed;
}

}  // namespace

Bitmap ToIndexed(const Bitmap& picture) {
    if (picture.isIndexed()) return picture;
    Bitmap indexed;
    Palette firstColours;
    if (IndexExactly(picture, indexed, firstColours)) return indexed;
    return DiffuseOntoColourCube(picture, firstColours);
}

}  // namespace quarn
