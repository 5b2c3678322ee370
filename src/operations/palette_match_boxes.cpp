// The colour cube's boxes made on first use: the entries that can be nearest somewhere in a box,
// and the cells of the box that one entry wins outright.

#include <algorithm>
#include <bit>
#include <cstring>

#include "operations/palette_match.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quarn {

namespace {

// Eight 16-bit lanes, in the compiler's portable vector notation (SSE2 on x86-64).
using Lanes = std::int16_t __attribute__((vector_size(16)));

Lanes Splat(int value) {
    return Lanes{} + static_cast<std::int16_t>(value);
}
Lanes Abs(Lanes v) {
    return v < 0 ? -v : v;
}

// Per channel, the distance from v to the farthest value of low..high.
constexpr int FarthestOf(int v, int low, int high) {
    return std::max(v - low, high - v);
}

// The box low..high on each channel (red, green, blue).
struct Box {
    int low[3];
    int high[3];
};

// Entries of a box's list side by side, eight a vector, with the distance of each to the two
// ends of the box on each channel.
struct LaneList {
    int count = 0;
    alignas(16) std::uint8_t positions[256 + 8];  // in entries_
    Lanes toLow[3][32];
    Lanes toHigh[3][32];

    int vectors() const { return (count + 7) / 8; }
};

// Which entries of `list` entry q beats (is nearer than, or as near at a lower index) at every
// colour of the box, as a lane mask. The difference of two entries' distances is a sum of one term
// a channel, each monotonic between their values and flat outside them, so its largest value over
// the box is at the box's ends: q beats p when the sum of the larger of its gains at the two ends
// is below 0, or is 0 and q comes first. Lanes past the list's end come out beaten.
Lanes BeatenBy(const LaneList& list, int qPosition, const int qToLow[3], const int qToHigh[3],
               int v) {
    Lanes largest{};
    for (int c = 0; c < 3; ++c) {
        const Lanes atLow = Splat(qToLow[c]) - list.toLow[c][v];
        const Lanes atHigh = Splat(qToHigh[c]) - list.toHigh[c][v];
        largest += atLow > atHigh ? atLow : atHigh;
    }
    Lanes positions{};
    for (int lane = 0; lane < 8; ++lane) positions[lane] = list.positions[v * 8 + lane];
    const Lanes later = (positions > Splat(qPosition)) & 1;
    Lanes beaten = largest < later;
    for (int lane = 0; lane < 8; ++lane)
        if (v * 8 + lane >= list.count) beaten[lane] = -1;
    return beaten;
}

}  // namespace

void PaletteMatcher::buildBox(int box) {
    constexpr int kWidth = 32;
    Box bounds{};
    const int at[3] = {box >> 6, (box >> 3) & 7, box & 7};  // red, green, blue
    for (int c = 0; c < 3; ++c) {
        bounds.low[c] = at[c] * kWidth;
        bounds.high[c] = bounds.low[c] + kWidth - 1;
    }

    // The smallest greatest distance: no colour of the box is farther from its nearest entry.
    // Eight entries a vector; past the last entry the channels are far away, so those lanes
    // neither lower the bound nor come within it.
    Lanes low[3], high[3];
    for (int c = 0; c < 3; ++c) {
        low[c] = Splat(bounds.low[c]);
        high[c] = Splat(bounds.high[c]);
    }
    const std::int16_t* channels[3] = {reds_.data(), greens_.data(), blues_.data()};
    const int vectors = (entryCount_ + 7) / 8;
    Lanes least[32];
    Lanes smallestMost = Splat(3 * 255);
    for (int v = 0; v < vectors; ++v) {
        Lanes most{}, nearest{};
        for (int c = 0; c < 3; ++c) {
            Lanes value;
            std::memcpy(&value, channels[c] + v * 8, sizeof value);
            const Lanes up = value - low[c], down = high[c] - value;
            most += up > down ? up : down;
            nearest += (down < 0 ? -down : 0) + (up < 0 ? -up : 0);
        }
        smallestMost = smallestMost < most ? smallestMost : most;
        least[v] = nearest;
    }
    int bound = 3 * 255;
    for (int lane = 0; lane < 8; ++lane)
        bound = std::min(bound, static_cast<int>(smallestMost[lane]));
    LaneList near;
    int closest = 0;  // the entry of the smallest greatest distance
    for (int v = 0; v < vectors; ++v) {
        const Lanes within = least[v] <= Splat(bound);
#if defined(__SSE2__)
        // Two mask bits a lane; most vectors have none.
        auto bits =
            static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(within))) & 0x5555u;
        for (; bits != 0; bits &= bits - 1)
            near.positions[near.count++] =
                static_cast<std::uint8_t>(v * 8 + std::countr_zero(bits) / 2);
#else
        for (int lane = 0; lane < 8; ++lane) {
            near.positions[near.count] = static_cast<std::uint8_t>(v * 8 + lane);
            near.count += within[lane] != 0;
        }
#endif
    }
    auto fillEnds = [&](LaneList& list) {
        for (int n = list.count; n < list.vectors() * 8; ++n) list.positions[n] = 0;
        for (int v = 0; v < list.vectors(); ++v) {
            std::int16_t channel[3][8];
            for (int lane = 0; lane < 8; ++lane) {
                const Candidate& e = entries_[list.positions[v * 8 + lane]];
                channel[0][lane] = e.red;
                channel[1][lane] = e.green;
                channel[2][lane] = e.blue;
            }
            for (int c = 0; c < 3; ++c) {
                Lanes values;
                std::memcpy(&values, channel[c], sizeof values);
                list.toLow[c][v] = Abs(values - Splat(bounds.low[c]));
                list.toHigh[c][v] = Abs(values - Splat(bounds.high[c]));
            }
        }
    };
    auto ends = [&](int position, int toLow[3], int toHigh[3]) {
        const Candidate& e = entries_[position];
        const int value[3] = {e.red, e.green, e.blue};
        for (int c = 0; c < 3; ++c) {
            toLow[c] = std::abs(value[c] - bounds.low[c]);
            toHigh[c] = std::abs(value[c] - bounds.high[c]);
        }
    };
    fillEnds(near);
    int closestMost = 1 << 30;
    for (int n = 0; n < near.count; ++n) {
        const int k = near.positions[n];
        const int most = FarthestOf(reds_[k], bounds.low[0], bounds.high[0]) +
                         FarthestOf(greens_[k], bounds.low[1], bounds.high[1]) +
                         FarthestOf(blues_[k], bounds.low[2], bounds.high[2]);
        if (most < closestMost) {
            closestMost = most;
            closest = k;
        }
    }
    // Most entries fall to the likely winner; the few left are tried against each other.
    LaneList kept;
    {
        int toLow[3], toHigh[3];
        ends(closest, toLow, toHigh);
        for (int v = 0; v < near.vectors(); ++v) {
            const Lanes beaten = BeatenBy(near, closest, toLow, toHigh, v);
            for (int lane = 0; lane < 8; ++lane) {
                kept.positions[kept.count] = near.positions[v * 8 + lane];
                kept.count += beaten[lane] == 0;
            }
        }
    }
    fillEnds(kept);
    Lanes beatenAtAll[32] = {};
    for (int n = 0; n < kept.count; ++n) {
        int toLow[3], toHigh[3];
        ends(kept.positions[n], toLow, toHigh);
        for (int v = 0; v < kept.vectors(); ++v)
            beatenAtAll[v] |= BeatenBy(kept, kept.positions[n], toLow, toHigh, v);
    }
    std::array<std::uint8_t, 256> survivorList{};
    std::uint8_t* survivorsOut = survivorList.data();
    int survivors = 0;
    for (int n = 0; n < kept.count; ++n) {
        survivorsOut[survivors] = kept.positions[n];
        survivors += beatenAtAll[n / 8][n % 8] == 0;
    }
    const std::uint8_t* survivorsIn = survivorsOut;

    const auto first = static_cast<std::uint32_t>(chunks_.size());
    const int chunkCount = (survivors + kLanes - 1) / kLanes;
    for (int c = 0; c < chunkCount; ++c) {
        Chunk chunk{};
        for (int lane = 0; lane < kLanes; ++lane) {
            const int k = c * kLanes + lane;
            const bool used = k < survivors;
            const Candidate& e = entries_[survivorsIn[used ? k : 0]];
            chunk.red[lane] = used ? e.red : kFarAway;
            chunk.green[lane] = used ? e.green : kFarAway;
            chunk.blue[lane] = used ? e.blue : kFarAway;
            chunk.index[lane] = e.index;
        }
        chunks_.push_back(chunk);
    }
    lists_[box] = (first << 6) | static_cast<std::uint32_t>(chunkCount);
    boxChunks_[box] = chunks_[first];
    if (survivors <= kMostForCells) settleCells(box, survivorsIn, survivors);
}
// For each of the box's 512 cells, the entry that beats each of the others at every colour of the
// cell, if there is one. For entries w and c and a cell, w beats c when the largest value over the
// cell of distance(w) - distance(c) is below 0 (or 0, w being the lower index); that largest
// value is a sum of one largest value a channel, each taken at an end of the cell's range on that
// channel. So per ordered pair the eight cells along red make T (one value each), those along
// green and blue make U (a row of eight lanes along blue), and "w beats c" for the eight cells of
// a row is the one vector compare T[red] > U[green].
void PaletteMatcher::settleCells(int box, const std::uint8_t* survivors, int count) {
    const int at[3] = {box >> 6, (box >> 3) & 7, box & 7};
    auto rowOf = [this, &at](int red, int green) {
        return cells_.get() + CellAt(static_cast<std::uint32_t>(at[0] * 8 + red),
                                     static_cast<std::uint32_t>(at[1] * 8 + green),
                                     static_cast<std::uint32_t>(at[2] * 8));
    };
    if (count == 1) {
        for (int red = 0; red < 8; ++red)
            for (int green = 0; green < 8; ++green)
                std::memset(rowOf(red, green), entries_[survivors[0]].index, 8);
        return;
    }

    // Ends of the eight cells on each channel, one cell a lane.
    Lanes low[3];
    for (int c = 0; c < 3; ++c)
        for (int lane = 0; lane < 8; ++lane)
            low[c][lane] = static_cast<std::int16_t>(at[c] * 32 + lane * 4);

    // tables[(w * count + c) * 16 + red] = T, [... + 8 + green] = U. A pair of an entry with
    // itself always "beats": T at its largest, U at 0.
    Lanes tables[kMostForCells * kMostForCells * 16];
    for (int w = 0; w < count; ++w) {
        Lanes* self = tables + (w * count + w) * 16;
        for (int k = 0; k < 8; ++k) {
            self[k] = Splat(0x7FFF);
            self[8 + k] = Lanes{};
        }
    }
    for (int a = 0; a < count; ++a) {
        const Candidate& p = entries_[survivors[a]];
        for (int b = a + 1; b < count; ++b) {
            const Candidate& q = entries_[survivors[b]];
            // Per channel, the largest value of distance(p) - distance(q) over each cell, and of
            // distance(q) - distance(p).
            Lanes pOverQ[3], qOverP[3];
            const int pv[3] = {p.red, p.green, p.blue};
            const int qv[3] = {q.red, q.green, q.blue};
            for (int c = 0; c < 3; ++c) {
                const Lanes high = low[c] + 3;
                const Lanes atLow = Abs(Splat(pv[c]) - low[c]) - Abs(Splat(qv[c]) - low[c]);
                const Lanes atHigh = Abs(Splat(pv[c]) - high) - Abs(Splat(qv[c]) - high);
                pOverQ[c] = atLow > atHigh ? atLow : atHigh;
                qOverP[c] = -(atLow < atHigh ? atLow : atHigh);
            }
            auto fill = [&](int w, int c, const Lanes* gain, int tie) {
                Lanes* pair = tables + (w * count + c) * 16;
                const Lanes threshold = Splat(tie) - gain[0];
                for (int k = 0; k < 8; ++k) {
                    pair[k] = Splat(threshold[k]);
                    pair[8 + k] = Splat(gain[1][k]) + gain[2];
                }
            };
            fill(a, b, pOverQ, 1);  // a is the lower index: a tie is a's
            fill(b, a, qOverP, 0);
        }
    }

    Lanes indices[kMostForCells];
    for (int w = 0; w < count; ++w) indices[w] = Splat(entries_[survivors[w]].index);
    const Lanes sentinel = Splat(sentinel_);
    for (int red = 0; red < 8; ++red) {
        for (int green = 0; green < 8; ++green) {
            Lanes result = sentinel;
            for (int w = 0; w < count; ++w) {
                const Lanes* pairs = tables + w * count * 16;
                Lanes beatsAll = Splat(-1);
                for (int c = 0; c < count; ++c)
                    beatsAll &= pairs[c * 16 + red] > pairs[c * 16 + 8 + green];
                result = (beatsAll & indices[w]) | (~beatsAll & result);
            }
            std::uint8_t row[8];
            for (int lane = 0; lane < 8; ++lane)
                row[lane] = static_cast<std::uint8_t>(result[lane]);
            std::memcpy(rowOf(red, green), row, 8);
        }
    }
}

}  // namespace quarn
