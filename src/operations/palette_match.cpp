#include "operations/palette_match.h"

#include <algorithm>
#include <cstdlib>

#include "core/errors.h"

namespace quarn {

PaletteMatcher::PaletteMatcher(const Palette& palette, const IndexSet& avoid)
    : palette_(palette), avoid_(avoid) {
    if (avoid.all()) {
        throw EditorError(QStringLiteral(
            "Every palette entry is avoided: leave at least one for the picture's colours"));
    }
    // An entry repeating the colour of a lower allowed one never wins: ties go to the lower.
    for (int i = 0; i < 256; ++i) {
        if (avoid.test(static_cast<std::size_t>(i))) continue;
        bool repeated = false;
        for (int k = 0; k < entryCount_ && !repeated; ++k)
            repeated = palette[index_[k]] == palette[i];
        if (repeated) continue;
        red_[entryCount_] = RedOf(palette[i]);
        green_[entryCount_] = GreenOf(palette[i]);
        blue_[entryCount_] = BlueOf(palette[i]);
        index_[entryCount_] = static_cast<std::uint8_t>(i);
        ++entryCount_;
    }
    const std::size_t cells = std::size_t{kCellsPerAxis} * kCellsPerAxis * kCellsPerAxis;
    cellStart_.assign(cells, kNotBuilt);
    cellCount_.assign(cells, 0);
}

void PaletteMatcher::buildCell(int cell) {
    constexpr int kWidth = 1 << kCellShift;
    const int lowRed = (cell / (kCellsPerAxis * kCellsPerAxis)) * kWidth;
    const int lowGreen = (cell / kCellsPerAxis % kCellsPerAxis) * kWidth;
    const int lowBlue = (cell % kCellsPerAxis) * kWidth;
    // Per channel, an entry's distance to the nearest and to the farthest colour of the cell.
    auto nearestOf = [](int v, int low) {
        return std::max(0, std::max(low - v, v - (low + kWidth - 1)));
    };
    auto farthestOf = [](int v, int low) { return std::max(v - low, low + kWidth - 1 - v); };

    std::array<int, 256> least{};
    int bound = 3 * 255;  // the smallest greatest distance: no colour of the cell is farther
    for (int k = 0; k < entryCount_; ++k) {
        least[k] = nearestOf(red_[k], lowRed) + nearestOf(green_[k], lowGreen) +
                   nearestOf(blue_[k], lowBlue);
        const int most = farthestOf(red_[k], lowRed) + farthestOf(green_[k], lowGreen) +
                         farthestOf(blue_[k], lowBlue);
        bound = std::min(bound, most);
    }
    cellStart_[cell] = static_cast<std::uint32_t>(pool_.size());
    for (int k = 0; k < entryCount_; ++k) {
        if (least[k] > bound) continue;
        pool_.push_back({static_cast<std::uint8_t>(red_[k]), static_cast<std::uint8_t>(green_[k]),
                         static_cast<std::uint8_t>(blue_[k]), index_[k]});
    }
    cellCount_[cell] = static_cast<std::uint16_t>(pool_.size() - cellStart_[cell]);
}

int PaletteMatcher::search(PackedColor color) {
    const int red = RedOf(color), green = GreenOf(color), blue = BlueOf(color);
    const int cell = ((red >> kCellShift) * kCellsPerAxis + (green >> kCellShift)) * kCellsPerAxis +
                     (blue >> kCellShift);
    if (cellStart_[cell] == kNotBuilt) buildCell(cell);
    const Candidate* candidate = pool_.data() + cellStart_[cell];
    const int count = cellCount_[cell];
    // Distance and index in one key: the least key is the least distance at the lowest index.
    int best = 1 << 30;
    for (int k = 0; k < count; ++k) {
        const int distance = std::abs(candidate[k].red - red) +
                             std::abs(candidate[k].green - green) +
                             std::abs(candidate[k].blue - blue);
        best = std::min(best, (distance << 8) | candidate[k].index);
    }
    const int index = best & 0xFF;
    // Distance 0 under a different top byte: an allowed entry equal in all 32 bits wins.
    if ((best >> 8) == 0 && palette_[index] != color) {
        for (int i = 0; i < 256; ++i)
            if (!avoid_.test(static_cast<std::size_t>(i)) && palette_[i] == color) return i;
    }
    return index;
}

namespace {

void MatchPlain(const Bitmap& source, PaletteMatcher& matcher, Bitmap& result) {
    const std::size_t count = static_cast<std::size_t>(source.width()) * source.height();
    std::uint8_t* out = result.indexRow(0);
    if (source.isIndexed()) {
        // 256 colours at most: match each once, then one table pass.
        std::array<std::uint8_t, 256> table{};
        for (int i = 0; i < 256; ++i)
            table[i] = static_cast<std::uint8_t>(matcher.nearest(source.palette()[i]));
        const std::uint8_t* in = source.indexRow(0);
        for (std::size_t i = 0; i < count; ++i) out[i] = table[in[i]];
        return;
    }
    const PackedColor* in = source.colorRow(0);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(matcher.nearest(in[i]));
}

// Floyd-Steinberg on serpentine rows. Errors are kept in sixteenths, one slot before and after
// the row so the edges need no test; a row going left reads and writes its slots mirrored.
void MatchDithered(const Bitmap& source, const Palette& palette, PaletteMatcher& matcher,
                   Bitmap& result) {
    const int width = source.width();
    std::vector<int> current(static_cast<std::size_t>(width + 2) * 3, 0);
    std::vector<int> next(current.size(), 0);
    for (int y = 0; y < source.height(); ++y) {
        const bool rightward = y % 2 == 0;
        const int step = rightward ? 1 : -1;
        std::uint8_t* out = result.indexRow(y);
        const PackedColor* colors = source.isIndexed() ? nullptr : source.colorRow(y);
        const std::uint8_t* indices = source.isIndexed() ? source.indexRow(y) : nullptr;
        const Palette& sourcePalette = source.palette();
        for (int n = 0; n < width; ++n) {
            const int x = rightward ? n : width - 1 - n;
            const PackedColor wanted = colors ? colors[x] : sourcePalette[indices[x]];
            int* here = current.data() + static_cast<std::size_t>(x + 1) * 3;
            // Error diffused in red, green and blue; the colour plus its error is clamped to
            // the cube, and the error carried on is taken from the clamped colour.
            int wide[3];
            for (int c = 0; c < 3; ++c) {
                const int channel = static_cast<int>((wanted >> (8 * c)) & 0xFF);
                wide[c] = std::clamp(channel + ((here[c] + 8) >> 4), 0, 255);
            }
            const int index = matcher.nearest(PackColor(wide[0], wide[1], wide[2]));
            out[x] = static_cast<std::uint8_t>(index);
            const PackedColor got = palette[index];
            const int error[3] = {wide[0] - RedOf(got), wide[1] - GreenOf(got),
                                  wide[2] - BlueOf(got)};
            int* ahead = here + step * 3;
            int* below = next.data() + static_cast<std::size_t>(x + 1) * 3;
            int* belowBehind = below - step * 3;
            int* belowAhead = below + step * 3;
            for (int c = 0; c < 3; ++c) {
                ahead[c] += error[c] * 7;
                belowBehind[c] += error[c] * 3;
                below[c] += error[c] * 5;
                belowAhead[c] += error[c];
            }
        }
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
    }
}

}  // namespace

Bitmap MatchToPalette(const Bitmap& source, const Palette& palette, const MatchOptions& options) {
    PaletteMatcher matcher(palette, options.avoid);  // refuses an all-avoided palette first
    Bitmap result(source.width(), source.height(), PixelFormat::Indexed8);
    result.setPalette(palette);
    if (result.isEmpty()) return result;
    if (options.dithering == Dithering::FloydSteinberg) {
        MatchDithered(source, palette, matcher, result);
    } else {
        MatchPlain(source, matcher, result);
    }
    return result;
}

}  // namespace quarn
