#include "operations/palette_match.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "core/errors.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn {

PaletteMatcher::PaletteMatcher(const Palette& palette, const IndexSet& avoid) : palette_(palette) {
    if (avoid.all()) {
        throw EditorError(QStringLiteral(
            "Every palette entry is avoided: leave at least one for the picture's colours"));
    }
    for (int i = 0; i < 256; ++i) {
        if (avoid.test(static_cast<std::size_t>(i))) continue;
        // An entry repeating a lower allowed one in all 32 bits never wins: ties go to the lower.
        // One that repeats only its red, green and blue wins for its own 32-bit colour alone.
        bool repeated = false;
        bool shadowed = false;
        for (int k = 0; k < entryCount_; ++k) {
            const PackedColor lower = palette[entries_[k].index];
            repeated = repeated || lower == palette[i];
            shadowed = shadowed || ((lower ^ palette[i]) & 0xFFFFFF) == 0;
        }
        if (repeated) continue;
        if (shadowed) shadowed_.push_back(static_cast<std::uint8_t>(i));
        entries_[entryCount_++] = {static_cast<std::uint8_t>(RedOf(palette[i])),
                                   static_cast<std::uint8_t>(GreenOf(palette[i])),
                                   static_cast<std::uint8_t>(BlueOf(palette[i])),
                                   static_cast<std::uint8_t>(i)};
    }
    blocks_.resize(std::size_t{kBlocksPerAxis} * kBlocksPerAxis * kBlocksPerAxis);
    blockBuilt_.assign(blocks_.size(), false);
    cells_.assign(std::size_t{kCellsPerAxis} * kCellsPerAxis * kCellsPerAxis, kNotBuilt);
}

int PaletteMatcher::shadowedMatch(PackedColor color) const {
    for (std::uint8_t index : shadowed_)
        if (palette_[index] == color) return index;
    return -1;
}

namespace {

// Per channel, the distance from v to the nearest and to the farthest value of low..high.
constexpr int NearestOf(int v, int low, int high) {
    return v < low ? low - v : (v > high ? v - high : 0);
}
constexpr int FarthestOf(int v, int low, int high) {
    return std::max(v - low, high - v);
}

// The box low..high on each channel (red, green, blue).
struct Box {
    int low[3];
    int high[3];
};

int LeastDistance(const Box& box, int red, int green, int blue) {
    return NearestOf(red, box.low[0], box.high[0]) + NearestOf(green, box.low[1], box.high[1]) +
           NearestOf(blue, box.low[2], box.high[2]);
}
int GreatestDistance(const Box& box, int red, int green, int blue) {
    return FarthestOf(red, box.low[0], box.high[0]) + FarthestOf(green, box.low[1], box.high[1]) +
           FarthestOf(blue, box.low[2], box.high[2]);
}

// Whether q is nearer than p (or as near at a lower index) at every colour of the box. The
// difference of the two distances is a sum of one term a channel, each term monotonic between
// q's and p's values and flat outside them, so its largest value over the box is at the box's
// faces.
template <typename Entry>
bool BeatsEverywhere(const Entry& q, const Entry& p, const Box& box) {
    auto largestGain = [](int qv, int pv, int low, int high) {
        auto gain = [&](int x) { return std::abs(qv - x) - std::abs(pv - x); };
        return std::max(gain(low), gain(high));
    };
    const int largest = largestGain(q.red, p.red, box.low[0], box.high[0]) +
                        largestGain(q.green, p.green, box.low[1], box.high[1]) +
                        largestGain(q.blue, p.blue, box.low[2], box.high[2]);
    return largest < 0 || (largest == 0 && q.index < p.index);
}

}  // namespace

const std::vector<std::uint8_t>& PaletteMatcher::blockList(int block) {
    std::vector<std::uint8_t>& list = blocks_[static_cast<std::size_t>(block)];
    if (blockBuilt_[static_cast<std::size_t>(block)]) return list;
    constexpr int kWidth = 1 << kBlockShift;
    Box box{};
    const int at[3] = {block % kBlocksPerAxis, block / kBlocksPerAxis % kBlocksPerAxis,
                       block / (kBlocksPerAxis * kBlocksPerAxis)};
    for (int c = 0; c < 3; ++c) {
        box.low[c] = at[c] * kWidth;
        box.high[c] = box.low[c] + kWidth - 1;
    }
    int bound = 3 * 255;  // the smallest greatest distance: no colour of the block is farther
    for (int k = 0; k < entryCount_; ++k) {
        const Candidate& e = entries_[k];
        bound = std::min(bound, GreatestDistance(box, e.red, e.green, e.blue));
    }
    for (int k = 0; k < entryCount_; ++k) {
        const Candidate& e = entries_[k];
        if (LeastDistance(box, e.red, e.green, e.blue) <= bound)
            list.push_back(static_cast<std::uint8_t>(k));
    }
    blockBuilt_[static_cast<std::size_t>(block)] = true;
    return list;
}

std::uint32_t PaletteMatcher::buildCell(std::size_t cell) {
    constexpr int kWidth = 1 << kCellShift;
    constexpr int kCellsPerBlock = 1 << (kBlockShift - kCellShift);
    const int at[3] = {static_cast<int>(cell % kCellsPerAxis),
                       static_cast<int>(cell / kCellsPerAxis % kCellsPerAxis),
                       static_cast<int>(cell / (kCellsPerAxis * kCellsPerAxis))};
    Box box{};
    for (int c = 0; c < 3; ++c) {
        box.low[c] = at[c] * kWidth;
        box.high[c] = box.low[c] + kWidth - 1;
    }
    const int block =
        at[0] / kCellsPerBlock +
        kBlocksPerAxis * (at[1] / kCellsPerBlock + kBlocksPerAxis * (at[2] / kCellsPerBlock));
    const std::vector<std::uint8_t>& fromBlock = blockList(block);

    // The block's entries narrowed to the cell, as the block was narrowed from the palette.
    int bound = 3 * 255;
    int closest = 0;  // the entry of that smallest greatest distance
    for (std::size_t k = 0; k < fromBlock.size(); ++k) {
        const Candidate& e = entries_[fromBlock[k]];
        const int most = GreatestDistance(box, e.red, e.green, e.blue);
        if (most < bound) {
            bound = most;
            closest = fromBlock[k];
        }
    }
    std::array<std::uint8_t, 256> kept{};
    int keptCount = 0;
    for (std::uint8_t k : fromBlock) {
        const Candidate& e = entries_[k];
        if (LeastDistance(box, e.red, e.green, e.blue) > bound) continue;
        // Most entries fall to the likely winner; the few left are tried against each other.
        if (k != closest && BeatsEverywhere(entries_[closest], e, box)) continue;
        kept[keptCount++] = k;
    }
    int survivors = 0;
    for (int a = 0; a < keptCount; ++a) {
        bool beaten = false;
        for (int b = 0; b < keptCount && !beaten; ++b)
            beaten = b != a && BeatsEverywhere(entries_[kept[b]], entries_[kept[a]], box);
        if (!beaten) kept[survivors++] = kept[a];
    }
    if (survivors == 1) return entries_[kept[0]].index;

    const auto first = static_cast<std::uint32_t>(chunks_.size());
    const int chunkCount = (survivors + kLanes - 1) / kLanes;
    for (int c = 0; c < chunkCount; ++c) {
        Chunk chunk{};
        for (int lane = 0; lane < kLanes; ++lane) {
            const int k = c * kLanes + lane;
            const bool used = k < survivors;
            const Candidate& e = entries_[kept[used ? k : 0]];
            chunk.red[lane] = used ? e.red : kFarAway;
            chunk.green[lane] = used ? e.green : kFarAway;
            chunk.blue[lane] = used ? e.blue : kFarAway;
            chunk.index[lane] = e.index;
        }
        chunks_.push_back(chunk);
    }
    return kListFlag | (first << 6) | static_cast<std::uint32_t>(chunkCount);
}

int PaletteMatcher::searchList(std::uint32_t word, PackedColor color) const {
    const Chunk* chunk = chunks_.data() + ((word & ~kListFlag) >> 6);
    const int chunkCount = static_cast<int>(word & 0x3F);
    const int red = RedOf(color), green = GreenOf(color), blue = BlueOf(color);
#if defined(__SSE2__)
    // Distances of eight entries at a time, then the first lane (in index order) holding the
    // least of them.
    const __m128i r = _mm_set1_epi16(static_cast<short>(red));
    const __m128i g = _mm_set1_epi16(static_cast<short>(green));
    const __m128i b = _mm_set1_epi16(static_cast<short>(blue));
    auto absDiff = [](__m128i x, __m128i y) {
        return _mm_sub_epi16(_mm_max_epi16(x, y), _mm_min_epi16(x, y));
    };
    __m128i distances[256 / kLanes];
    __m128i least = _mm_set1_epi16(0x7FFF);
    for (int c = 0; c < chunkCount; ++c) {
        const auto* lanes = reinterpret_cast<const __m128i*>(chunk[c].red);
        const __m128i d = _mm_add_epi16(
            _mm_add_epi16(absDiff(_mm_load_si128(lanes), r), absDiff(_mm_load_si128(lanes + 1), g)),
            absDiff(_mm_load_si128(lanes + 2), b));
        distances[c] = d;
        least = _mm_min_epi16(least, d);
    }
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, 0x4E));
    least = _mm_min_epi16(least, _mm_shuffle_epi32(least, 0xB1));
    least = _mm_min_epi16(least, _mm_shufflelo_epi16(least, 0xB1));
    least = _mm_shuffle_epi32(_mm_shufflelo_epi16(least, 0), 0);  // lane 0 everywhere
    for (int c = 0;; ++c) {
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(distances[c], least));
        if (mask != 0) return chunk[c].index[std::countr_zero(static_cast<unsigned>(mask)) / 2];
    }
#else
    int best = 1 << 30;
    for (int c = 0; c < chunkCount; ++c) {
        for (int lane = 0; lane < kLanes; ++lane) {
            const int distance = std::abs(chunk[c].red[lane] - red) +
                                 std::abs(chunk[c].green[lane] - green) +
                                 std::abs(chunk[c].blue[lane] - blue);
            // Distance, then position in the list (index order): the least key wins.
            best = std::min(best, (distance << 8) | (c * kLanes + lane));
        }
    }
    return chunk[(best & 0xFF) / kLanes].index[(best & 0xFF) % kLanes];
#endif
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
        // The error sent ahead stays in registers: each pixel waits on its neighbour's look-up,
        // and a round trip through memory would lengthen that wait.
        int carried[3] = {0, 0, 0};
        for (int n = 0; n < width; ++n) {
            const int x = rightward ? n : width - 1 - n;
            const PackedColor wanted = colors ? colors[x] : sourcePalette[indices[x]];
            const int* fromAbove = current.data() + static_cast<std::size_t>(x + 1) * 3;
            // Error diffused in red, green and blue; the colour plus its error is clamped to
            // the cube, and the error carried on is taken from the clamped colour.
            int wide[3];
            for (int c = 0; c < 3; ++c) {
                const int channel = static_cast<int>((wanted >> (8 * c)) & 0xFF);
                wide[c] = std::clamp(channel + ((fromAbove[c] + carried[c] + 8) >> 4), 0, 255);
            }
            const int index = matcher.nearest(PackColor(wide[0], wide[1], wide[2]));
            out[x] = static_cast<std::uint8_t>(index);
            const PackedColor got = palette[index];
            const int error[3] = {wide[0] - RedOf(got), wide[1] - GreenOf(got),
                                  wide[2] - BlueOf(got)};
            int* below = next.data() + static_cast<std::size_t>(x + 1) * 3;
            int* belowBehind = below - step * 3;
            int* belowAhead = below + step * 3;
            for (int c = 0; c < 3; ++c) {
                carried[c] = error[c] * 7;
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
