#include "operations/region_kernels.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn {

namespace {

#if defined(__SSE2__)
__m128i Load(const std::uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
void Store(std::uint8_t* at, __m128i value) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value);
}

// The 16 bytes in the opposite order: the bytes of each 16-bit word swapped, then the words.
__m128i Reversed(__m128i v) {
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2));
}

// Sixteen rows of 16 bytes transposed: row i's byte j becomes row j's byte i. Number a byte by
// its row (4 bits) and place in the row (4 bits): interleaving row i with row i + 8 (unpacklo
// into the even rows, unpackhi into the odd ones) turns those 8 bits left by one, so four rounds
// swap row and place.
void Transpose16(__m128i rows[16]) {
    for (int round = 0; round < 4; ++round) {
        __m128i next[16];
        for (int i = 0; i < 8; ++i) {
            next[2 * i] = _mm_unpacklo_epi8(rows[i], rows[i + 8]);
            next[2 * i + 1] = _mm_unpackhi_epi8(rows[i], rows[i + 8]);
        }
        std::copy(next, next + 16, rows);
    }
}

constexpr bool kVectorBlocks = true;
#else
constexpr bool kVectorBlocks = false;  // the plain loop does every pixel
#endif
constexpr int kBlock = 16;

// The source rows and columns turned together: 64 x 64 bytes read, 64 rows of 64 bytes written,
// both well inside the first-level cache.
constexpr int kTile = 64;

// The plain turn of source rows [top, bottom) and columns [left, right).
void TurnPlain(const std::uint8_t* from, int width, int height, std::uint8_t* to, bool clockwise,
               int left, int right, int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = from + static_cast<std::size_t>(y) * width;
        if (clockwise) {
            for (int x = left; x < right; ++x)
                to[static_cast<std::size_t>(x) * height + (height - 1 - y)] = row[x];
        } else {
            for (int x = left; x < right; ++x)
                to[static_cast<std::size_t>(width - 1 - x) * height + y] = row[x];
        }
    }
}

#if defined(__SSE2__)
// One 16 x 16 block whose top-left source pixel is (x, y).
void TurnBlock(const std::uint8_t* from, int width, int height, std::uint8_t* to, bool clockwise,
               int x, int y) {
    __m128i rows[16];
    // Clockwise, the source's bottom row of the block becomes the left column of the result's.
    for (int i = 0; i < 16; ++i) {
        const int sourceRow = clockwise ? y + 15 - i : y + i;
        rows[i] = Load(from + static_cast<std::size_t>(sourceRow) * width + x);
    }
    Transpose16(rows);
    // Now rows[j] is source column x + j, top to bottom (counter-clockwise) or bottom to top.
    for (int j = 0; j < 16; ++j) {
        if (clockwise) {
            Store(to + static_cast<std::size_t>(x + j) * height + (height - 16 - y), rows[j]);
        } else {
            Store(to + static_cast<std::size_t>(width - 1 - x - j) * height + y, rows[j]);
        }
    }
}
#endif

}  // namespace

void ReverseBytes(const std::uint8_t* from, std::uint8_t* to, int count) {
    int done = 0;
#if defined(__SSE2__)
    for (; done + 16 <= count; done += 16)
        Store(to + done, Reversed(Load(from + count - done - 16)));
#endif
    for (; done < count; ++done) to[done] = from[count - 1 - done];
}

void ReverseBytesInPlace(std::uint8_t* row, int count) {
    int left = 0;
    int right = count;  // row[left .. right) is still to be reversed
#if defined(__SSE2__)
    for (; right - left >= 32; left += 16, right -= 16) {
        const __m128i head = Load(row + left);
        const __m128i tail = Load(row + right - 16);
        Store(row + left, Reversed(tail));
        Store(row + right - 16, Reversed(head));
    }
#endif
    std::reverse(row + left, row + right);
}

void SwapBytes(std::uint8_t* a, std::uint8_t* b, int count) {
    int done = 0;
#if defined(__SSE2__)
    for (; done + 16 <= count; done += 16) {
        const __m128i fromA = Load(a + done);
        Store(a + done, Load(b + done));
        Store(b + done, fromA);
    }
#endif
    std::swap_ranges(a + done, a + count, b + done);
}

void TurnQuarter(const std::uint8_t* from, int width, int height, std::uint8_t* to,
                 bool clockwise) {
    // The whole blocks, tile by tile; then the columns and rows past the last whole block.
    const int blockedWidth = kVectorBlocks ? width - width % kBlock : 0;
    const int blockedHeight = kVectorBlocks ? height - height % kBlock : 0;
#if defined(__SSE2__)
    for (int tileY = 0; tileY < blockedHeight; tileY += kTile) {
        const int tileBottom = std::min(tileY + kTile, blockedHeight);
        for (int tileX = 0; tileX < blockedWidth; tileX += kTile) {
            const int tileRight = std::min(tileX + kTile, blockedWidth);
            for (int y = tileY; y < tileBottom; y += kBlock)
                for (int x = tileX; x < tileRight; x += kBlock)
                    TurnBlock(from, width, height, to, clockwise, x, y);
        }
    }
#endif
    TurnPlain(from, width, height, to, clockwise, blockedWidth, width, 0, blockedHeight);
    TurnPlain(from, width, height, to, clockwise, 0, width, blockedHeight, height);
}

}  // namespace quarn
