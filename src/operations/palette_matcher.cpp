// The palette matcher's answers: its entries and sentinel, a colour's nearest entry through the
// cell table or its box's search, a run of colours at once.

#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "operations/palette_match.h"
#include "operations/palette_match_kernels.h"

namespace quarn {

using namespace palette_match;

PaletteMatcher::PaletteMatcher(const Palette& palette, const IndexSet& avoid, SearchPath path)
    : palette_(palette), useMinPos_(path == SearchPath::Fastest && HasMinPos()) {
    if (avoid.all()) {
        throw EditorError(
            "Every palette entry is avoided: leave at least one for the picture's colours");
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

}  // namespace quarn
