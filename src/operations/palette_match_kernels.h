#pragma once

// The searches of a box's entries that the matcher shares between its files: eight entries at a
// time in vector lanes, the least distance and the first lane holding it (the lowest-index rule).
// Not for use outside the palette matcher.

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace quarn::palette_match {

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
                                                                   int blue);
#endif

// The same search in a plain loop, for processors without SSE4.1 (and the tests of both paths).
int FirstNearestPortably(const std::int16_t* lists, int chunks, int red, int green, int blue);

}  // namespace quarn::palette_match
