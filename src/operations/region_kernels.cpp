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

// Eight rows of 16 bytes, a block of 8 rows by 16 columns, transposed into its 16 columns of 8
// bytes: afterwards rows[k] holds column 2k in its low half and column 2k + 1 in its high half,
// each top to bottom. Number a byte by its row (3 bits) and place in the row (4 bits):
// interleaving row i with row i + 4 (unpacklo into the even rows, unpackhi into the odd ones)
// turns those 7 bits left by one, so three rounds make the place the row. Eight rows and their
// eight results fit the sixteen registers, so nothing goes out to memory in between.
void Transpose8x16(__m128i rows[8]) {
    for (int round = 0; round < 3; ++round) {
        __m128i next[8];
        for (int i = 0; i < 4; ++i) {
            next[2 * i] = _mm_unpacklo_epi8(rows[i], rows[i + 4]);
            next[2 * i + 1] = _mm_unpackhi_epi8(rows[i], rows[i + 4]);
        }
        std::copy(next, next + 8, rows);
    }
}

void StoreLow(std::uint8_t* at, __m128i value) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), value);
}
void StoreHigh(std::uint8_t* at, __m128i value) {
    _mm_storeh_pd(reinterpret_cast<double*>(at), _mm_castsi128_pd(value));
}

constexpr bool kVectorBlocks = true;
#else
constexpr bool kVectorBlocks = false;  // the plain loop does every pixel
#endif
constexpr int kBlockWidth = 16;
constexpr int kBlockHeight = 8;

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
// One block of 8 rows by 16 columns whose top-left source pixel is (x, y).
void TurnBlock(const std::uint8_t* from, int width, int height, std::uint8_t* to, bool clockwise,
               int x, int y) {
    __m128i rows[8];
    // Clockwise, the block's bottom row becomes the left column of the result's block.
    for (int i = 0; i < 8; ++i) {
        const int sourceRow = clockwise ? y + 7 - i : y + i;
        rows[i] = Load(from + static_cast<std::size_t>(sourceRow) * width + x);
    }
    Transpose8x16(rows);
    // Column x + c, 8 bytes, lands on the result's row x + c clockwise (from its column
    // height - 8 - y) and on its row width - 1 - x - c counter-clockwise (from column y).
    for (int k = 0; k < 8; ++k) {
        const int c = 2 * k;
        if (clockwise) {
            std::uint8_t* at = to + static_cast<std::size_t>(x + c) * height + (height - 8 - y);
            StoreLow(at, rows[k]);
            StoreHigh(at + height, rows[k]);
        } else {
            std::uint8_t* at = to + static_cast<std::size_t>(width - 1 - x - c) * height + y;
            StoreLow(at, rows[k]);
            StoreHigh(at - height, rows[k]);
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
    const int blockedWidth = kVectorBlocks ? width - width % kBlockWidth : 0;
    const int blockedHeight = kVectorBlocks ? height - height % kBlockHeight : 0;
#if defined(__SSE2__)
    for (int tileY = 0; tileY < blockedHeight; tileY += kTile) {
        const int tileBottom = std::min(tileY + kTile, blockedHeight);
        for (int tileX = 0; tileX < blockedWidth; tileX += kTile) {
            const int tileRight = std::min(tileX + kTile, blockedWidth);
            for (int y = tileY; y < tileBottom; y += kBlockHeight)
                for (int x = tileX; x < tileRight; x += kBlockWidth)
                    TurnBlock(from, width, height, to, clockwise, x, y);
        }
    }
#endif
    TurnPlain(from, width, height, to, clockwise, blockedWidth, width, 0, blockedHeight);
    TurnPlain(from, width, height, to, clockwise, 0, width, blockedHeight, height);
}

}  // namespace quarn
