#include "operations/region_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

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

// The 16 bytes in the opposite order: the four 32-bit words reversed, then the two halves of
// each word swapped, then the two bytes of each half (one shuffle, the rest shifts).
__m128i Reversed(__m128i v) {
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_or_si128(_mm_slli_epi32(v, 16), _mm_srli_epi32(v, 16));
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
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
// The high half moved down and stored as the low one: _mm_storeh_pd would store through a double
// pointer, which the destination (any byte of a row) is not aligned for.
void StoreHigh(std::uint8_t* at, __m128i value) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_unpackhi_epi64(value, value));
}

#endif

constexpr int kBlockWidth = 16;
constexpr int kBlockHeight = 8;

// Where a quarter turn writes. Source column x (counted from the part being turned) becomes the
// row that starts at firstRow + x * rowStep: rowStep is the result's row length clockwise, its
// negative counter-clockwise. Source row y lands in the column height - 1 - y clockwise, y
// counter-clockwise.
struct TurnTarget {
    std::uint8_t* firstRow;
    std::ptrdiff_t rowStep;
    int height;
    bool clockwise;

    std::uint8_t* rowOf(int x) const { return firstRow + x * rowStep; }
    int columnOf(int y) const { return clockwise ? height - 1 - y : y; }
    TurnTarget from(int x) const { return {rowOf(x), rowStep, height, clockwise}; }
};

// The plain turn of source columns [0, columns) and rows [top, bottom); from is the source's
// column 0, its rows `stride` bytes apart.
void TurnPlain(const std::uint8_t* from, std::size_t stride, int columns, int top, int bottom,
               const TurnTarget& target) {
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = from + static_cast<std::size_t>(y) * stride;
        const int column = target.columnOf(y);
        for (int x = 0; x < columns; ++x) target.rowOf(x)[column] = row[x];
    }
}

#if defined(__SSE2__)
// Source columns [0, columns) and rows [0, rows), both whole blocks, block by block: 16 columns
// all the way down before the next 16, so the 16 result rows being written stay in the cache
// while the source is read down in steps of one row the prefetcher follows.
void TurnBlocks(const std::uint8_t* from, std::size_t stride, int columns, int rows,
                const TurnTarget& target) {
    for (int x = 0; x < columns; x += kBlockWidth) {
        for (int y = 0; y < rows; y += kBlockHeight) {
            __m128i block[8];
            // Clockwise, the block's bottom row becomes the left column of the result's block.
            for (int i = 0; i < 8; ++i) {
                const int sourceRow = target.clockwise ? y + 7 - i : y + i;
                block[i] = Load(from + static_cast<std::size_t>(sourceRow) * stride + x);
            }
            Transpose8x16(block);
            // 8 bytes of source columns x + 2k and x + 2k + 1 each, from the result column of
            // the block's first row in the order loaded.
            const int column = target.clockwise ? target.height - 8 - y : y;
            for (int k = 0; k < 8; ++k) {
                StoreLow(target.rowOf(x + 2 * k) + column, block[k]);
                StoreHigh(target.rowOf(x + 2 * k + 1) + column, block[k]);
            }
        }
    }
}

// count bytes to `to` past the caches (the result is larger than they are, and a plain store
// reads its line first: half as much traffic again): plain stores up to a 16-byte boundary and
// after the last, streaming ones between.
void StreamCopy(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
    const std::size_t head = std::min(count, (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16);
    std::memcpy(to, from, head);
    std::size_t done = head;
    for (; done + 16 <= count; done += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + done), Load(from + done));
    std::memcpy(to + done, from + done, count - done);
}

// Results of at least this many bytes go past the caches.
constexpr std::size_t kStreamedBytes = std::size_t{1} << 22;
// The source columns turned at once into a buffer that stays in the second-level cache and is
// then streamed out: their result rows lie side by side in memory.
constexpr int kBand = 64;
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
    // Two vectors from each end at once: the loads of one step do not wait on its stores.
    for (; right - left >= 64; left += 32, right -= 32) {
        const __m128i head = Load(row + left);
        const __m128i head2 = Load(row + left + 16);
        const __m128i tail = Load(row + right - 16);
        const __m128i tail2 = Load(row + right - 32);
        Store(row + left, Reversed(tail));
        Store(row + left + 16, Reversed(tail2));
        Store(row + right - 16, Reversed(head));
        Store(row + right - 32, Reversed(head2));
    }
    for (; right - left >= 32; left += 16, right -= 16) {
        const __m128i head = Load(row + left);
        const __m128i tail = Load(row + right - 16);
        Store(row + left, Reversed(tail));
        Store(row + right - 16, Reversed(head));
    }
#endif
    std::reverse(row + left, row + right);
}

void TurnHalf(const std::uint8_t* from, int width, int height, std::uint8_t* to) {
    const auto stride = static_cast<std::size_t>(width);
    // The result is written from its first row on, the source read from its last: writing rows
    // from the last one back costs twice as much on the machines measured.
#if defined(__SSE2__)
    if (stride * height >= kStreamedBytes) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* source = from + (height - 1 - y) * stride;
            std::uint8_t* row = to + y * stride;
            // Plain stores up to a 16-byte boundary, streaming ones after it.
            const int head = std::min<int>(
                width, static_cast<int>((16 - reinterpret_cast<std::uintptr_t>(row) % 16) % 16));
            ReverseBytes(source + width - head, row, head);
            int done = head;
            for (; done + 16 <= width; done += 16)
                _mm_stream_si128(reinterpret_cast<__m128i*>(row + done),
                                 Reversed(Load(source + width - done - 16)));
            ReverseBytes(source, row + done, width - done);
        }
        _mm_sfence();  // the streamed stores are seen before anything after them
        return;
    }
#endif
    for (int y = 0; y < height; ++y)
        ReverseBytes(from + (height - 1 - y) * stride, to + y * stride, width);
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
    if (width <= 0 || height <= 0) return;  // (a crop that met nothing)
    const auto stride = static_cast<std::size_t>(width);
    const std::ptrdiff_t step = clockwise ? height : -static_cast<std::ptrdiff_t>(height);
    // Source column 0 becomes the result's first row clockwise, its last counter-clockwise.
    const TurnTarget target{clockwise ? to : to + static_cast<std::size_t>(width - 1) * height,
                            step, height, clockwise};
    int left = 0;  // the source columns before it are done
#if defined(__SSE2__)
    const int blockedHeight = height - height % kBlockHeight;
    if (blockedHeight > 0 && static_cast<std::size_t>(width) * height >= kStreamedBytes) {
        thread_local std::vector<std::uint8_t> band;
        band.resize(static_cast<std::size_t>(kBand) * height);
        // The band's result rows in the buffer as they lie in the result.
        const TurnTarget inBand{
            clockwise ? band.data() : band.data() + static_cast<std::size_t>(kBand - 1) * height,
            step, height, clockwise};
        for (; left + kBand <= width; left += kBand) {
            TurnBlocks(from + left, stride, kBand, blockedHeight, inBand);
            TurnPlain(from + left, stride, kBand, blockedHeight, height, inBand);
            std::uint8_t* lowest = clockwise ? target.rowOf(left) : target.rowOf(left + kBand - 1);
            StreamCopy(lowest, band.data(), band.size());
        }
        _mm_sfence();  // the streamed stores are seen before anything after them
    }
    const int blockedWidth = (width - left) - (width - left) % kBlockWidth;
    if (blockedWidth > 0) {
        TurnBlocks(from + left, stride, blockedWidth, blockedHeight, target.from(left));
        TurnPlain(from + left, stride, blockedWidth, blockedHeight, height, target.from(left));
        left += blockedWidth;
    }
#endif
    // (Only with columns left: counter-clockwise, the row of column `width` would lie before the
    // result's first.)
    if (left < width) TurnPlain(from + left, stride, width - left, 0, height, target.from(left));
}

}  // namespace quarn
