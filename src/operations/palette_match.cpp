#include "operations/palette_match.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "core/errors.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quarn {

PaletteMatcher::PaletteMatcher(const Palette& palette, const IndexSet& avoid, SearchPath path)
    : palette_(palette), useMinPos_(path == SearchPath::Fastest && HasMinPos()) {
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
        entries_[entryCount_] = {static_cast<std::uint8_t>(RedOf(palette[i])),
                                 static_cast<std::uint8_t>(GreenOf(palette[i])),
                                 static_cast<std::uint8_t>(BlueOf(palette[i])),
                                 static_cast<std::uint8_t>(i)};
        reds_[entryCount_] = static_cast<std::int16_t>(RedOf(palette[i]));
        greens_[entryCount_] = static_cast<std::int16_t>(GreenOf(palette[i]));
        blues_[entryCount_] = static_cast<std::int16_t>(BlueOf(palette[i]));
        ++entryCount_;
    }
    for (int k = entryCount_; k < 256; ++k) reds_[k] = greens_[k] = blues_[k] = kFarAway;
    chooseSentinel();
    // Left uninitialised by make_unique_for_overwrite: every byte is set here.
    constexpr std::size_t kCells = std::size_t{1} << 18;
    cells_ = std::make_unique_for_overwrite<std::uint8_t[]>(kCells);
    std::memset(cells_.get(), sentinel_, kCells);
    boxChunks_ = std::make_unique<Chunk[]>(kBoxes);
}

void PaletteMatcher::chooseSentinel() {
    std::array<bool, 256> answers{};
    for (int k = 0; k < entryCount_; ++k) answers[entries_[k].index] = true;
    for (int i = 0; i < 256; ++i) {
        if (!answers[i]) {
            sentinel_ = static_cast<std::uint8_t>(i);  // never an answer: cells holding it search
            return;
        }
    }
    // All 256 entries can be answers. The one nearest to another has the least room around it,
    // so the fewest colours pay for a search. (Distinct colours: a distance of 0 is the entry
    // itself.)
    int leastRoom = 1 << 30;
    for (int a = 0; a < entryCount_; ++a) {
        int room = 1 << 30;
        for (int b = 0; b < entryCount_; ++b) {
            const int distance = std::abs(reds_[b] - reds_[a]) + std::abs(greens_[b] - greens_[a]) +
                                 std::abs(blues_[b] - blues_[a]);
            room = std::min(room, distance == 0 ? 1 << 30 : distance);
        }
        if (room < leastRoom) {
            leastRoom = room;
            sentinel_ = entries_[a].index;
        }
    }
}

int PaletteMatcher::shadowedMatch(PackedColor color) const {
    for (std::uint8_t index : shadowed_)
        if (palette_[index] == color) return index;
    return -1;
}

int PaletteMatcher::resolve(PackedColor color) {
    const int box = BoxOf(color);
    if (lists_[box] == 0) {  // not made yet
        buildBox(box);
        const std::uint8_t known = cells_[CellOf(color)];
        if (known != sentinel_) return known;
    }
    return searchList(lists_[box], color);
}

namespace {

// The first position (in index order) of the least distance from (red, green, blue) to a chunk
// list's entries, as chunk * 8 + lane. PHMINPOSUW gives the least of eight lanes and the lowest
// lane holding it in one instruction; it needs SSE4.1, so it is chosen when the processor has it.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define QUARN_HAS_MINPOS_PATH 1
__attribute__((target("sse4.1"), always_inline)) inline __m128i ChunkDistances(
    const std::int16_t* chunk, __m128i r, __m128i g, __m128i b) {
    const auto* lanes = reinterpret_cast<const __m128i*>(chunk);
    return _mm_add_epi16(_mm_add_epi16(_mm_abs_epi16(_mm_sub_epi16(_mm_load_si128(lanes), r)),
                                       _mm_abs_epi16(_mm_sub_epi16(_mm_load_si128(lanes + 1), g))),
                         _mm_abs_epi16(_mm_sub_epi16(_mm_load_si128(lanes + 2), b)));
}

__attribute__((target("sse4.1"), always_inline)) inline int FirstNearestWithMinPos(
    const std::int16_t* lists, int chunks, int red, int green, int blue) {
    const __m128i r = _mm_set1_epi16(static_cast<short>(red));
    const __m128i g = _mm_set1_epi16(static_cast<short>(green));
    const __m128i b = _mm_set1_epi16(static_cast<short>(blue));
    // Least distance in bits 0 to 15, its lane in bits 16 to 18.
    if (chunks == 1)
        return _mm_cvtsi128_si32(_mm_minpos_epu16(ChunkDistances(lists, r, g, b))) >> 16;
    int best = 1 << 30;
    for (int c = 0; c < chunks; ++c) {
        const auto found = static_cast<unsigned>(
            _mm_cvtsi128_si32(_mm_minpos_epu16(ChunkDistances(lists + c * 32, r, g, b))));
        const int key = static_cast<int>(((found & 0xFFFF) << 8) | (c * 8 + (found >> 16)));
        best = std::min(best, key);
    }
    return best & 0xFF;
}

// The same, for a caller built for any x86-64 processor.
__attribute__((target("sse4.1"))) int FirstNearestWithMinPosCalled(const std::int16_t* lists,
                                                                   int chunks, int red, int green,
                                                                   int blue) {
    return FirstNearestWithMinPos(lists, chunks, red, green, blue);
}
#endif

}  // namespace

#if defined(QUARN_HAS_MINPOS_PATH)
namespace {

// For each byte of eight mask bits, the places of its set bits in order, a byte each, and how
// many there are (a table: POPCNT is not on every processor that has SSE4.1).
struct SetBits {
    std::array<std::uint64_t, 256> places{};
    std::array<std::uint8_t, 256> counts{};
};
constexpr SetBits SetBitsOfEveryByte() {
    SetBits bits{};
    for (int byte = 0; byte < 256; ++byte) {
        int found = 0;
        for (int bit = 0; bit < 8; ++bit)
            if ((byte >> bit) & 1) bits.places[byte] |= std::uint64_t(bit) << (8 * found++);
        bits.counts[byte] = static_cast<std::uint8_t>(found);
    }
    return bits;
}
constexpr SetBits kSetBits = SetBitsOfEveryByte();

}  // namespace

// The run's colours whose cell holds the sentinel, each searched in its box's list (made first if
// need be). They are gathered first, 256 colours at a time, without a branch: a loop over each
// sixteen's mask bits would end at a different count every time, and mispredict.
__attribute__((target("sse4.1"))) void PaletteMatcher::finishRunWithMinPos(
    const PackedColor* colors, std::uint8_t* out, int count) {
    const __m128i sentinel = _mm_set1_epi8(static_cast<char>(sentinel_));
    // Red, green and blue of a colour in a vector's low byte each spread to eight 16-bit lanes.
    const __m128i spreadRed = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i spreadGreen = _mm_set1_epi16(static_cast<short>(0x8001));
    const __m128i spreadBlue = _mm_set1_epi16(static_cast<short>(0x8002));
    constexpr std::uint64_t kEveryByte = 0x0101010101010101;
    alignas(16) std::uint8_t split[256 + 8];
    for (int start = 0; start < count; start += 256) {
        const int length = std::min(256, count - start);
        const std::uint8_t* got = out + start;
        int found = 0;
        int k = 0;
        for (; k + 16 <= length; k += 16) {
            const auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(got + k)), sentinel)));
            const std::uint64_t low = kSetBits.places[mask & 0xFF] + kEveryByte * k;
            std::memcpy(split + found, &low, 8);
            found += kSetBits.counts[mask & 0xFF];
            const std::uint64_t high = kSetBits.places[mask >> 8] + kEveryByte * (k + 8);
            std::memcpy(split + found, &high, 8);
            found += kSetBits.counts[mask >> 8];
        }
        for (; k < length; ++k) {
            split[found] = static_cast<std::uint8_t>(k);
            found += got[k] == sentinel_;
        }
        for (int i = 0; i < found; ++i) {
            const int at = start + split[i];
            const PackedColor color = colors[at];
            const int box = BoxOf(color);
            const std::uint32_t word = lists_[box];
            if ((word & 0x3F) != 1) {
                if (word == 0) {  // not made yet
                    out[at] = static_cast<std::uint8_t>(resolve(color));
                    continue;
                }
                const Chunk* chunks = chunks_.data() + (word >> 6);
                const int position = FirstNearestWithMinPos(
                    reinterpret_cast<const std::int16_t*>(chunks), static_cast<int>(word & 0x3F),
                    RedOf(color), GreenOf(color), BlueOf(color));
                out[at] = chunks[position / kLanes].index[position % kLanes];
                continue;
            }
            const Chunk& chunk = boxChunks_[box];
            const __m128i channels = _mm_cvtsi32_si128(static_cast<int>(color));
            const __m128i distances = ChunkDistances(
                chunk.red, _mm_shuffle_epi8(channels, spreadRed),
                _mm_shuffle_epi8(channels, spreadGreen), _mm_shuffle_epi8(channels, spreadBlue));
            out[at] = chunk.index[_mm_cvtsi128_si32(_mm_minpos_epu16(distances)) >> 16];
        }
    }
}
#endif

void PaletteMatcher::nearestOfRun(const PackedColor* colors, std::uint8_t* out, int count) {
    if (!shadowed_.empty()) {
        for (int x = 0; x < count; ++x) out[x] = static_cast<std::uint8_t>(nearest(colors[x]));
        return;
    }
    // Three simple passes, each of which keeps the processor busy: the cells of the colours
    // (vector code), the table look-ups, then a vector scan for the sentinel, whose few colours
    // are worked out one by one.
    if (places_.size() < static_cast<std::size_t>(count))
        places_.resize(static_cast<std::size_t>(count));
    std::uint32_t* places = places_.data();
    for (int x = 0; x < count; ++x) places[x] = static_cast<std::uint32_t>(CellOf(colors[x]));
    const std::uint8_t* cells = cells_.get();
    for (int x = 0; x < count; ++x) out[x] = cells[places[x]];
#if defined(QUARN_HAS_MINPOS_PATH)
    if (useMinPos_) {
        finishRunWithMinPos(colors, out, count);
        return;
    }
#endif
    for (int x = 0; x < count; ++x)
        if (out[x] == sentinel_) out[x] = static_cast<std::uint8_t>(resolve(colors[x]));
}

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

namespace {

int FirstNearestPortably(const std::int16_t* lists, int chunks, int red, int green, int blue) {
    int best = 1 << 30;
    for (int c = 0; c < chunks; ++c) {
        const std::int16_t* chunk = lists + c * 32;
        for (int lane = 0; lane < 8; ++lane) {
            const int distance = std::abs(chunk[lane] - red) + std::abs(chunk[8 + lane] - green) +
                                 std::abs(chunk[16 + lane] - blue);
            // Distance, then position in the list (index order): the least key wins.
            best = std::min(best, (distance << 8) | (c * 8 + lane));
        }
    }
    return best & 0xFF;
}

}  // namespace

bool PaletteMatcher::HasMinPos() {
#if defined(QUARN_HAS_MINPOS_PATH)
    static const bool has = __builtin_cpu_supports("sse4.1");
    return has;
#else
    return false;
#endif
}

int PaletteMatcher::searchList(std::uint32_t word, PackedColor color) const {
    const Chunk* chunk = chunks_.data() + (word >> 6);
    const int chunkCount = static_cast<int>(word & 0x3F);
    const auto* lists = reinterpret_cast<const std::int16_t*>(chunk);
    static_assert(sizeof(Chunk) == 32 * sizeof(std::int16_t));
    int at = 0;
#if defined(QUARN_HAS_MINPOS_PATH)
    if (useMinPos_) {
        at = FirstNearestWithMinPosCalled(lists, chunkCount, RedOf(color), GreenOf(color),
                                          BlueOf(color));
    } else
#endif
    {
        at = FirstNearestPortably(lists, chunkCount, RedOf(color), GreenOf(color), BlueOf(color));
    }
    return chunk[at / kLanes].index[at % kLanes];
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
    for (int y = 0; y < source.height(); ++y)
        matcher.nearestOfRun(source.colorRow(y), result.indexRow(y), source.width());
}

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

Bitmap MatchToPalette(const Bitmap& source, PaletteMatcher& matcher, Dithering dithering) {
    Bitmap result(source.width(), source.height(), PixelFormat::Indexed8);
    result.setPalette(matcher.palette());
    if (result.isEmpty()) return result;
    if (dithering == Dithering::FloydSteinberg) {
        matcher.matchDithered(source, result);
    } else {
        MatchPlain(source, matcher, result);
    }
    return result;
}

Bitmap MatchToPalette(const Bitmap& source, const Palette& palette, const MatchOptions& options) {
    PaletteMatcher matcher(palette, options.avoid);  // refuses an all-avoided palette first
    return MatchToPalette(source, matcher, options.dithering);
}

}  // namespace quarn
