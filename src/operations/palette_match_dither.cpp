// Floyd-Steinberg into the palette in force: the error rows, and the diffusion loop, portable and
// with the box's search written out in line.

#include <algorithm>
#include <array>
#include <vector>

#include "operations/palette_match.h"
#include "operations/palette_match_kernels.h"

namespace quarn {

using namespace palette_match;

namespace {

// Floyd-Steinberg on serpentine rows. Errors are kept in sixteenths, one slot before and after
// the row so the edges need no test; a row going left reads and writes its slots mirrored.
class ErrorRows {
public:
    explicit ErrorRows(int width)
        : current_(static_cast<std::size_t>(width + 2) * 3, 0), next_(current_.size(), 0) {}

    // The colour wanted at x plus the error carried to it from the row above and from the pixel
    // before (`carried`, in sixteenths), clamped to the cube.
    __attribute__((always_inline)) void widen(PackedColor wanted, int x, const int carried[3],
                                              int wide[3]) const {
        const int* fromAbove = above(x);
        for (int c = 0; c < 3; ++c) {
            const int channel = static_cast<int>((wanted >> (8 * c)) & 0xFF);
            wide[c] = std::clamp(channel + ((fromAbove[c] + carried[c] + 8) >> 4), 0, 255);
        }
    }

    // The error left at x sent on: 7/16 ahead (into `carried`), 3/16, 5/16 and 1/16 on the next
    // row, behind, below and ahead in the row's direction.
    __attribute__((always_inline)) void spread(int x, int step, const int error[3],
                                               int carried[3]) {
        int* below = next_.data() + static_cast<std::size_t>(x + 1) * 3;
        int* belowBehind = below - step * 3;
        int* belowAhead = below + step * 3;
        for (int c = 0; c < 3; ++c) {
            carried[c] = error[c] * 7;
            belowBehind[c] += error[c] * 3;
            below[c] += error[c] * 5;
            belowAhead[c] += error[c];
        }
    }

    // The error carried to x from the row above, in sixteenths (red, green, blue).
    const int* above(int x) const { return current_.data() + static_cast<std::size_t>(x + 1) * 3; }

    void nextRow() {
        current_.swap(next_);
        std::fill(next_.begin(), next_.end(), 0);
    }

private:
    std::vector<int> current_;
    std::vector<int> next_;
};

// The colours of a row in source order, from a true-colour row or an indexed one.
struct SourceRow {
    const PackedColor* colors;
    const std::uint8_t* indices;
    const Palette& palette;

    PackedColor operator[](int x) const { return colors ? colors[x] : palette[indices[x]]; }
};

SourceRow RowOf(const Bitmap& source, int y) {
    if (source.isIndexed()) return {nullptr, source.indexRow(y), source.palette()};
    return {source.colorRow(y), nullptr, source.palette()};
}

using EntryChannels = std::array<std::array<int, 3>, 256>;

EntryChannels ChannelsOf(const Palette& palette) {
    EntryChannels channels{};
    for (int i = 0; i < 256; ++i)
        channels[i] = {RedOf(palette[i]), GreenOf(palette[i]), BlueOf(palette[i])};
    return channels;
}

}  // namespace

void PaletteMatcher::matchDithered(const Bitmap& source, Bitmap& result) {
#if defined(QUARN_HAS_MINPOS_PATH)
    if (useMinPos_ && shadowed_.empty()) {
        ditherWithMinPos(source, result);
        return;
    }
#endif
    const int width = source.width();
    const EntryChannels channels = ChannelsOf(palette_);
    ErrorRows errors(width);
    for (int y = 0; y < source.height(); ++y) {
        const bool rightward = y % 2 == 0;
        const int step = rightward ? 1 : -1;
        std::uint8_t* out = result.indexRow(y);
        const SourceRow row = RowOf(source, y);
        // The error sent ahead stays in registers: each pixel waits on its neighbour's look-up,
        // and a round trip through memory would lengthen that wait.
        int carried[3] = {0, 0, 0};
        for (int n = 0; n < width; ++n) {
            const int x = rightward ? n : width - 1 - n;
            int wide[3];
            errors.widen(row[x], x, carried, wide);
            const int index = nearestOfChannels(wide[0], wide[1], wide[2]);
            out[x] = static_cast<std::uint8_t>(index);
            const int error[3] = {wide[0] - channels[index][0], wide[1] - channels[index][1],
                                  wide[2] - channels[index][2]};
            errors.spread(x, step, error, carried);
        }
        errors.nextRow();
    }
}

#if defined(QUARN_HAS_MINPOS_PATH)
// The same diffusion with the box's search written out in line. Each pixel waits on the one
// before, so only the length of that wait counts:
//  - The colour plus its error is clamped to the cube behind a branch seldom taken, in place of
//    two conditional moves on every pixel's wait.
//  - The pixels whose cell is split (one in four or so) mispredict the branch on the cell's byte.
//    So the search of the box's first chunk starts before that branch, alongside the table
//    look-up, and a split cell only pays for the branch and for picking its lane's colour.
__attribute__((target("sse4.1"))) void PaletteMatcher::ditherWithMinPos(const Bitmap& source,
                                                                        Bitmap& result) {
    const int width = source.width();
    // Each entry's red, green and blue; eight bytes an entry, so that the entry's place is its
    // index scaled by the load itself.
    std::array<std::array<std::int16_t, 4>, 256> plain{};
    for (int i = 0; i < 256; ++i) {
        plain[i] = {static_cast<std::int16_t>(RedOf(palette_[i])),
                    static_cast<std::int16_t>(GreenOf(palette_[i])),
                    static_cast<std::int16_t>(BlueOf(palette_[i])), 0};
    }
    const std::uint8_t* cells = cells_.get();
    const Chunk* boxChunks = boxChunks_.get();
    const std::uint32_t* lists = lists_.data();
    const int sentinel = sentinel_;
    ErrorRows errors(width);
    for (int y = 0; y < source.height(); ++y) {
        const bool rightward = y % 2 == 0;
        const int step = rightward ? 1 : -1;
        std::uint8_t* out = result.indexRow(y);
        const SourceRow row = RowOf(source, y);
        int carried[3] = {0, 0, 0};
        for (int n = 0; n < width; ++n) {
            const int x = rightward ? n : width - 1 - n;
            const PackedColor wanted = row[x];
            const int* fromAbove = errors.above(x);
            int wide[3];
            for (int c = 0; c < 3; ++c)
                wide[c] = static_cast<int>((wanted >> (8 * c)) & 0xFF) +
                          ((fromAbove[c] + carried[c] + 8) >> 4);
            // Most colours stay inside the cube: a branch taken seldom is shorter than clamping.
            if (__builtin_expect(static_cast<unsigned>(wide[0] | wide[1] | wide[2]) > 255, 0)) {
                for (int c = 0; c < 3; ++c) wide[c] = std::clamp(wide[c], 0, 255);
            }
            const int box = (wide[2] >> 5) | ((wide[1] >> 5) << 3) | ((wide[0] >> 5) << 6);
            const Chunk& chunk = boxChunks[box];
            __m128i found = _mm_minpos_epu16(
                ChunkDistances(chunk.red, _mm_set1_epi16(static_cast<short>(wide[0])),
                               _mm_set1_epi16(static_cast<short>(wide[1])),
                               _mm_set1_epi16(static_cast<short>(wide[2]))));
            // Keeps the search ahead of the branch (the compiler would move it inside).
            asm("" : "+x"(found));
            const int known = cells[CellAt(static_cast<std::uint32_t>(wide[0]) >> 2,
                                           static_cast<std::uint32_t>(wide[1]) >> 2,
                                           static_cast<std::uint32_t>(wide[2]) >> 2)];
            int index;
            int got[3];
            if (known != sentinel) {
                index = known;
                for (int c = 0; c < 3; ++c) got[c] = plain[index][c];
            } else if ((lists[box] & 0x3F) == 1) {
                const int lane = _mm_cvtsi128_si32(found) >> 16;
                index = chunk.index[lane];
                got[0] = chunk.red[lane];
                got[1] = chunk.green[lane];
                got[2] = chunk.blue[lane];
            } else {  // a box not made yet, or one of more than eight entries
                index = resolve(PackColor(wide[0], wide[1], wide[2]));
                for (int c = 0; c < 3; ++c) got[c] = plain[index][c];
            }
            out[x] = static_cast<std::uint8_t>(index);
            int error[3];
            for (int c = 0; c < 3; ++c) error[c] = wide[c] - got[c];
            errors.spread(x, step, error, carried);
        }
        errors.nextRow();
    }
}
#endif

}  // namespace quarn
