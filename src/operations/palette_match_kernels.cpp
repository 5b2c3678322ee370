// The SSE4.1 kernels of the palette matcher: the box searches, and the run's colours whose cell
// is split gathered and searched without a branch that depends on the picture.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "operations/palette_match.h"
#include "operations/palette_match_kernels.h"

namespace quarn {

namespace palette_match {

#if defined(QUARN_HAS_MINPOS_PATH)
__attribute__((target("sse4.1"))) int FirstNearestWithMinPosCalled(const std::int16_t* lists,
                                                                   int chunks, int red, int green,
                                                                   int blue) {
    return FirstNearestWithMinPos(lists, chunks, red, green, blue);
}
#endif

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

}  // namespace palette_match

using namespace palette_match;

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

}  // namespace quarn
