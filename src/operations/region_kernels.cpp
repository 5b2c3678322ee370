#include "operations/region_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The wider quarter turns are built for any x86-64 and chosen while running, where the processor
// has the instructions.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define QUARN_HAS_WIDE_TURNS 1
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

// The quarter turn with 16-byte vectors where whole blocks allow and byte by byte at the edges.
void TurnQuarterNarrow(const std::uint8_t* from, int width, int height, const TurnTarget& target) {
    const auto stride = static_cast<std::size_t>(width);
    const bool clockwise = target.clockwise;
    int left = 0;  // the source columns before it are done
#if defined(__SSE2__)
    const int blockedHeight = height - height % kBlockHeight;
    if (blockedHeight > 0 && static_cast<std::size_t>(width) * height >= kStreamedBytes) {
        thread_local std::vector<std::uint8_t> band;
        band.resize(static_cast<std::size_t>(kBand) * height);
        // The band's result rows in the buffer as they lie in the result.
        const TurnTarget inBand{
            clockwise ? band.data() : band.data() + static_cast<std::size_t>(kBand - 1) * height,
            target.rowStep, height, clockwise};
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

#if defined(QUARN_HAS_WIDE_TURNS)
#define QUARN_AVX2 __attribute__((target("avx2")))
#define QUARN_AVX512 __attribute__((target("avx512f,avx512bw")))

// Sixteen vectors, each lane of 16 bytes one row of a 16 x 16 block, transposed lane by lane:
// afterwards rows[k] holds column k of each lane's block, top to bottom. The 8x16 transpose
// above with a fourth round: interleaving row i with row i + 8 turns the 8 bits of a byte's row
// and place left by one, so four rounds swap them. (One for each width: a function built for
// one instruction set cannot be inlined into another's.)
QUARN_AVX512 __attribute__((always_inline)) inline void TransposeLanes16(__m512i rows[16]) {
#pragma GCC unroll 4
    for (int round = 0; round < 4; ++round) {
        __m512i next[16];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            next[2 * i] = _mm512_unpacklo_epi8(rows[i], rows[i + 8]);
            next[2 * i + 1] = _mm512_unpackhi_epi8(rows[i], rows[i + 8]);
        }
        std::copy(next, next + 16, rows);
    }
}
QUARN_AVX2 __attribute__((always_inline)) inline void TransposeLanes16(__m256i rows[16]) {
#pragma GCC unroll 4
    for (int round = 0; round < 4; ++round) {
        __m256i next[16];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            next[2 * i] = _mm256_unpacklo_epi8(rows[i], rows[i + 8]);
            next[2 * i + 1] = _mm256_unpackhi_epi8(rows[i], rows[i + 8]);
        }
        std::copy(next, next + 16, rows);
    }
}

// One tile of 64 source rows by 16 source columns turned into 16 runs of 64 bytes, rows[k] the
// run of source column k. `first` is the source row the runs start from (the bottom one clockwise)
// and `down` the step to the next. Each lane of a vector is loaded from a row 16 further on (a
// broadcast load merged in: the load unit places it, no shuffle needed), so that the lane-wise
// transpose leaves each vector one whole run.
QUARN_AVX512 __attribute__((always_inline)) inline void TurnedRuns(const std::uint8_t* first,
                                                                   std::ptrdiff_t down,
                                                                   __m512i rows[16]) {
    const std::ptrdiff_t lane1 = 16 * down, lane2 = 32 * down, lane3 = 48 * down;
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
        __m512i v = _mm512_castsi128_si512(Load(first));
        v = _mm512_mask_broadcast_i32x4(v, 0x00F0, Load(first + lane1));
        v = _mm512_mask_broadcast_i32x4(v, 0x0F00, Load(first + lane2));
        rows[i] = _mm512_mask_broadcast_i32x4(v, 0xF000, Load(first + lane3));
        first += down;
    }
    TransposeLanes16(rows);
}

// One tile of kRows source rows by 16 source columns turned into 16 result rows of kRows bytes.
// `first` and `down` as for TurnedRuns; `to` is where the first of the 16 result rows gets its
// bytes and `across` the step to the next.
struct Avx512Tile {
    static constexpr int kRows = 64;
    QUARN_AVX512 void operator()(const std::uint8_t* first, std::ptrdiff_t down, std::uint8_t* to,
                                 std::ptrdiff_t across) const {
        __m512i rows[16];
        TurnedRuns(first, down, rows);
#pragma GCC unroll 16
        for (int k = 0; k < 16; ++k, to += across) _mm512_storeu_si512(to, rows[k]);
    }
};

struct Avx2Tile {
    static constexpr int kRows = 32;
    QUARN_AVX2 void operator()(const std::uint8_t* first, std::ptrdiff_t down, std::uint8_t* to,
                               std::ptrdiff_t across) const {
        const std::ptrdiff_t lane1 = 16 * down;
        __m256i rows[16];
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) {
            rows[i] = _mm256_blend_epi32(_mm256_castsi128_si256(Load(first)),
                                         _mm256_broadcastsi128_si256(Load(first + lane1)), 0xF0);
            first += down;
        }
        TransposeLanes16(rows);
#pragma GCC unroll 16
        for (int k = 0; k < 16; ++k, to += across)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), rows[k]);
    }
};

// The source columns a row of tiles goes across at once: one cache line of each source row.
constexpr int kTileColumns = 64;
// How many tiles ahead the source rows are fetched: the hardware prefetcher follows one load
// walking along, not a tile's rows read 16 bytes at a time, and without the hint each tile
// waited on its rows' misses.
constexpr int kFetchAhead = 2;

// A strip of Tile::kRows source rows at a time, left to right: the strip's rows are read along
// (each source line once) and the result gets whole runs of Tile::kRows bytes. Going down column
// strips instead was slower on the machine measured. Where the rows or columns do not divide into
// tiles, the last tile of each strip and the last strip are moved back to end on the picture's
// edge: they turn some pixels a second time, into the same places, where turning the leftovers
// with narrower vectors cost a quarter of the time of the whole turn. The picture holds at least
// one tile.
template <typename Tile>
__attribute__((always_inline)) inline void TurnTiles(const std::uint8_t* from, std::size_t stride,
                                                     int columns, int rows,
                                                     const TurnTarget& target, Tile tile) {
    constexpr int kRows = Tile::kRows;
    const auto rowBytes = static_cast<std::ptrdiff_t>(stride);
    const std::ptrdiff_t down = target.clockwise ? -rowBytes : rowBytes;
    const int lastLeft = columns - kTileColumns;
    for (int top = 0; top < rows; top += kRows) {
        const int y = std::min(top, rows - kRows);
        const std::uint8_t* strip = from + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* first = target.clockwise ? strip + (kRows - 1) * rowBytes : strip;
        const int column = target.clockwise ? target.height - kRows - y : y;
        for (int left = 0; left < columns; left += kTileColumns) {
            const int x = std::min(left, lastLeft);
            const int ahead = std::min(x + kFetchAhead * kTileColumns, lastLeft);
            if (ahead > x)
                for (int i = 0; i < kRows; ++i)
                    _mm_prefetch(reinterpret_cast<const char*>(strip + i * rowBytes + ahead),
                                 _MM_HINT_T0);
            for (int s = 0; s < kTileColumns; s += 16)
                tile(first + x + s, down, target.rowOf(x + s) + column, target.rowStep);
        }
    }
}

QUARN_AVX512 void TurnTilesAvx512(const std::uint8_t* from, std::size_t stride, int columns,
                                  int rows, const TurnTarget& target) {
    TurnTiles(from, stride, columns, rows, target, Avx512Tile{});
}
QUARN_AVX2 void TurnTilesAvx2(const std::uint8_t* from, std::size_t stride, int columns, int rows,
                              const TurnTarget& target) {
    TurnTiles(from, stride, columns, rows, target, Avx2Tile{});
}

// ---- Large results in whole lines ----
//
// A result row is `height` bytes long: unless that is a multiple of 64, the runs the tiles above
// store start anywhere in a cache line, so each 64-byte store lands across two lines, one half
// written by one strip and the other by the next, a whole strip of result rows later. For results
// of kLinesBytes and more whose rows are not whole lines, the turn below writes every result line
// whole instead, once, past the caches. All runs of a result row start at the same place in a
// cache line, strip after strip, so the line across the boundary between a run and the next
// strip's is the end of one and the start of the other: one two-vector byte permute (AVX-512
// VBMI), with an index that depends only on where the row's runs start, picks it out of the two.
// A strip keeps its runs (`carry`) for the next strip's lines.
//
// What measures on the machine at hand (a 4000 x 3000 picture, see the region bench) decided:
// - Streaming stores: a plain store of a whole line still has the line read first, and the lines
//   of a strip are a result row apart; with plain stores this turn took more than twice the copy.
// - The runs kept for the next strip are 32 KB, a band of kJoinBand source columns taken all the
//   way down before the next band, so that they stay in the first-level cache beside the strip's
//   source lines: across the whole width (256 KB for 4000 columns) the turn took up to a fifth
//   longer.
// - No masked stores, where the first and last strips write parts of lines: a masked 64-byte store
//   took some ten times as long as a plain one, and those two strips of 47 alone added a quarter
//   to the turn. Their runs are stored whole instead, the bytes that belong to another line
//   written again later with the same or their final values.
// - Each tile is a function of its own, as the tiles above are: inlined into the loops over the
//   strips, the tiles ran out of registers and the turn slowed down.

#define QUARN_AVX512_VBMI __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Smaller results, and the picture they come from, stay in the shared cache with the tiles' plain
// stores, and are faster turned so: at 5 MB the tiles took 0.8x the time of the whole lines, at
// 8 MB 0.8-1.1x, from 10 MB on mostly 1.2-1.5x.
constexpr std::size_t kLinesBytes = std::size_t{8} << 20;
constexpr int kJoinBand = 512;

// For the result rows of each phase (row number mod 64: every 64th row starts its runs at the same
// place in a cache line), the index that takes the line across the boundary between the row's run
// of one strip and of the next out of the two: indices below 64 pick from this strip's run, the
// others from the strip before's. 16 more than 64 so that a tile's rows never wrap round.
struct LineJoins {
    alignas(64) std::uint8_t index[64 + 16][64];
};

// `run` is the address of row 0's run in a strip between the first and the last.
void MakeLineJoins(std::uintptr_t run, std::ptrdiff_t rowStep, bool clockwise, LineJoins& joins) {
    for (int j = 0; j < 64 + 16; ++j) {
        // Where the row's runs start in their cache line: the line across the boundary holds
        // `start` bytes from before the boundary, then 64 - `start` from after it.
        const auto start = static_cast<int>((run + j * rowStep) % 64);
        for (int b = 0; b < 64; ++b)
            joins.index[j][b] = static_cast<std::uint8_t>(
                clockwise ? (b < start ? 64 - start + b : 64 + b - start)  // this run's end
                          : (b < start ? 128 - start + b : b - start));    // the run before's end
    }
}

// The first strip: each run stored whole where it goes (what the second strip's line covers is
// written again then) and kept for that line. Columns before `skip` were done by the tile before.
QUARN_AVX512 __attribute__((noinline)) void StartRuns(const std::uint8_t* first,
                                                      std::ptrdiff_t down, std::uint8_t* run,
                                                      std::ptrdiff_t rowStep, std::uint8_t* carry,
                                                      int skip) {
    __m512i rows[16];
    TurnedRuns(first, down, rows);
    run += skip * rowStep;
    for (int k = skip; k < 16; ++k, run += rowStep) {
        _mm512_storeu_si512(run, rows[k]);
        _mm512_store_si512(carry + 64 * k, rows[k]);
    }
}

// A strip between the first and the last: each run joined with the strip before's into the line
// across the boundary between them, which is stored whole, and kept for the next strip.
// Counter-clockwise the strip before's run comes just before this one in the result row, and the
// boundary is this run's first byte; clockwise it comes just after this one, and the boundary is
// that run's first byte.
template <bool kClockwise>
QUARN_AVX512_VBMI __attribute__((noinline)) void JoinRuns(const std::uint8_t* first,
                                                          std::ptrdiff_t down, std::uint8_t* run,
                                                          std::ptrdiff_t rowStep,
                                                          const std::uint8_t* joins,
                                                          std::uint8_t* carry) {
    __m512i rows[16];
    TurnedRuns(first, down, rows);
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k, run += rowStep) {
        const __m512i line = _mm512_permutex2var_epi8(rows[k], _mm512_load_si512(joins + 64 * k),
                                                      _mm512_load_si512(carry + 64 * k));
        _mm512_store_si512(carry + 64 * k, rows[k]);
        const std::uintptr_t boundary =
            reinterpret_cast<std::uintptr_t>(run) + (kClockwise ? 64 : 0);
        _mm512_stream_si512(reinterpret_cast<__m512i*>(boundary / 64 * 64), line);
    }
}

// The last strip, moved back to end on the picture's edge (over part of the strip before): the
// strip before's run whole, the part its line did not cover included, then this run whole.
QUARN_AVX512 __attribute__((noinline)) void EndRuns(const std::uint8_t* first, std::ptrdiff_t down,
                                                    std::uint8_t* run, std::ptrdiff_t rowStep,
                                                    std::ptrdiff_t toBefore,
                                                    const std::uint8_t* carry, int skip) {
    __m512i rows[16];
    TurnedRuns(first, down, rows);
    run += skip * rowStep;
    for (int k = skip; k < 16; ++k, run += rowStep) {
        _mm512_storeu_si512(run + toBefore, _mm512_load_si512(carry + 64 * k));
        _mm512_storeu_si512(run, rows[k]);
    }
}

// Source columns [left, right) of the whole picture, at least one tile wide, in strips of 64 rows
// from the top (at least two: the last moved back over the one before to end on the edge). Where
// the band does not divide into tiles, its last tile is moved back over columns done already, as in
// TurnTiles; for the joined strips those columns must meet the runs of the strip before again, not
// their own, so these are put back first.
template <bool kClockwise>
QUARN_AVX512_VBMI void TurnBandInLines(const std::uint8_t* from, int width, int height, int left,
                                       int right, const TurnTarget& target, const LineJoins& joins,
                                       std::uint8_t* carry) {
    const auto rowBytes = static_cast<std::ptrdiff_t>(width);
    const std::ptrdiff_t down = kClockwise ? -rowBytes : rowBytes;
    const int strips = (height + 63) / 64;
    // The source row a strip's runs start from, and the result column they go to.
    const auto firstOf = [&](int y) {
        return from + static_cast<std::size_t>(kClockwise ? y + 63 : y) * width;
    };
    const auto columnOf = [&](int y) { return kClockwise ? height - 64 - y : y; };
    const auto carryOf = [&](int x) { return carry + 64 * (x - left); };
    const int last = right - 16;
    const int done = 16 - (right - left) % 16;  // columns of the last tile done already
    const bool moved = done < 16;

    for (int x = left; x + 16 <= right; x += 16)
        StartRuns(firstOf(0) + x, down, target.rowOf(x) + columnOf(0), target.rowStep, carryOf(x),
                  0);
    if (moved)
        StartRuns(firstOf(0) + last, down, target.rowOf(last) + columnOf(0), target.rowStep,
                  carryOf(last), done);

    for (int strip = 1; strip + 1 < strips; ++strip) {
        const int y = 64 * strip;
        alignas(64) std::uint8_t before[16 * 64];
        if (moved) std::memcpy(before, carryOf(last), sizeof before);
        for (int x = left; x + 16 <= right; x += 16) {
            // A quarter of the source lines two tiles on (at the band's end, the next strip's
            // first ones) at each tile: all 64 at every fourth tile was slower.
            const int part = (x - left) % kTileColumns;  // 0, 16, 32 or 48
            int column = x - part + kFetchAhead * kTileColumns;
            int row = y + part;
            if (column >= right) column += left - right, row += 64;
            if (column < right && row + 16 <= height)
                for (int i = 0; i < 16; ++i)
                    _mm_prefetch(reinterpret_cast<const char*>(
                                     from + static_cast<std::size_t>(row + i) * width + column),
                                 _MM_HINT_T0);
            JoinRuns<kClockwise>(firstOf(y) + x, down, target.rowOf(x) + columnOf(y),
                                 target.rowStep, joins.index[x % 64], carryOf(x));
        }
        if (moved) {
            std::memcpy(carryOf(last), before, sizeof before);
            JoinRuns<kClockwise>(firstOf(y) + last, down, target.rowOf(last) + columnOf(y),
                                 target.rowStep, joins.index[last % 64], carryOf(last));
        }
    }

    const int y = height - 64;
    const std::ptrdiff_t toBefore = columnOf(64 * (strips - 2)) - columnOf(y);
    for (int x = left; x + 16 <= right; x += 16)
        EndRuns(firstOf(y) + x, down, target.rowOf(x) + columnOf(y), target.rowStep, toBefore,
                carryOf(x), 0);
    if (moved)
        EndRuns(firstOf(y) + last, down, target.rowOf(last) + columnOf(y), target.rowStep, toBefore,
                carryOf(last), done);
}

// The quarter turn of a picture at least 16 columns wide and more than 64 rows high, in bands of
// kJoinBand source columns (the last one no narrower than a tile).
template <bool kClockwise>
QUARN_AVX512_VBMI void TurnInLines(const std::uint8_t* from, int width, int height,
                                   const TurnTarget& target) {
    thread_local std::vector<std::uint8_t> carryStore;
    carryStore.resize(64 * (kJoinBand + 16) + 63);
    auto* carry = reinterpret_cast<std::uint8_t*>(
        (reinterpret_cast<std::uintptr_t>(carryStore.data()) + 63) / 64 * 64);
    LineJoins joins;
    // Any strip's column but the first's and the last's: all runs of a row start alike.
    MakeLineJoins(
        reinterpret_cast<std::uintptr_t>(target.firstRow) + (kClockwise ? height - 128 : 64),
        target.rowStep, kClockwise, joins);
    for (int left = 0; left < width;) {
        int right = std::min(width, left + kJoinBand);
        if (width - right < 16) right = width;
        TurnBandInLines<kClockwise>(from, width, height, left, right, target, joins, carry);
        left = right;
    }
    _mm_sfence();  // the streamed stores are seen before anything after them
}

// The 32 bytes in the opposite order: each 16-byte lane reversed by one shuffle, then the lanes
// swapped. (Two instructions where the 16-byte reversal takes five: the flips and the half turn
// were bound by them, not by memory.)
QUARN_AVX2 inline __m256i Reversed32(__m256i v) {
    const __m256i inLane = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                            15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, inLane), 0x4E);
}
QUARN_AVX2 inline __m256i Load32(const std::uint8_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

QUARN_AVX2 void ReverseBytesInPlaceAvx2(std::uint8_t* row, int count) {
    int left = 0;
    int right = count;  // row[left .. right) is still to be reversed
    for (; right - left >= 64; left += 32, right -= 32) {
        const __m256i head = Load32(row + left);
        const __m256i tail = Load32(row + right - 32);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + left), Reversed32(tail));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + right - 32), Reversed32(head));
    }
    std::reverse(row + left, row + right);
}

// The half turn 32 bytes at a time; past the caches (streaming stores from each row's first
// 32-byte boundary) when `stream`.
QUARN_AVX2 void TurnHalfAvx2(const std::uint8_t* from, int width, int height, std::uint8_t* to,
                             bool stream) {
    const auto stride = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = from + (height - 1 - y) * stride;
        std::uint8_t* row = to + y * stride;
        int done = 0;
        if (stream) {
            const int head = std::min<int>(
                width, static_cast<int>((32 - reinterpret_cast<std::uintptr_t>(row) % 32) % 32));
            for (; done < head; ++done) row[done] = source[width - 1 - done];
            for (; done + 32 <= width; done += 32)
                _mm256_stream_si256(reinterpret_cast<__m256i*>(row + done),
                                    Reversed32(Load32(source + width - done - 32)));
        } else {
            for (; done + 32 <= width; done += 32)
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + done),
                                    Reversed32(Load32(source + width - done - 32)));
        }
        for (; done < width; ++done) row[done] = source[width - 1 - done];
    }
    if (stream) _mm_sfence();  // the streamed stores are seen before anything after them
}
#endif

#if defined(QUARN_HAS_WIDE_TURNS)
// Whether the AVX-512 path can join runs into whole lines (the byte permute of two vectors).
bool HasAvx512Vbmi() {
    static const bool has = __builtin_cpu_supports("avx512vbmi");
    return has;
}
#endif

// The widest path the processor has, chosen once.
TurnPath WidestPath() {
    static const TurnPath widest = TurnPathAvailable(TurnPath::Avx512) ? TurnPath::Avx512
                                   : TurnPathAvailable(TurnPath::Avx2) ? TurnPath::Avx2
                                                                       : TurnPath::Baseline;
    return widest;
}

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
    ReverseBytesInPlaceWith(WidestPath(), row, count);
}

void ReverseBytesInPlaceWith(TurnPath path, std::uint8_t* row, int count) {
#if defined(QUARN_HAS_WIDE_TURNS)
    if (path != TurnPath::Baseline) {
        ReverseBytesInPlaceAvx2(row, count);
        return;
    }
#else
    (void)path;
#endif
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
    TurnHalfWith(WidestPath(), from, width, height, to);
}

void TurnHalfWith(TurnPath path, const std::uint8_t* from, int width, int height,
                  std::uint8_t* to) {
    const auto stride = static_cast<std::size_t>(width);
#if defined(QUARN_HAS_WIDE_TURNS)
    if (path != TurnPath::Baseline) {
        TurnHalfAvx2(from, width, height, to, stride * height >= kStreamedBytes);
        return;
    }
#else
    (void)path;
#endif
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

bool TurnPathAvailable(TurnPath path) {
    switch (path) {
        case TurnPath::Baseline:
            return true;
#if defined(QUARN_HAS_WIDE_TURNS)
        case TurnPath::Avx2:
            return __builtin_cpu_supports("avx2");
        case TurnPath::Avx512:
            return __builtin_cpu_supports("avx512bw");
#endif
        default:
            return false;
    }
}

void TurnQuarterWith(TurnPath path, const std::uint8_t* from, int width, int height,
                     std::uint8_t* to, bool clockwise) {
    if (width <= 0 || height <= 0) return;  // (a crop that met nothing)
    const auto stride = static_cast<std::size_t>(width);
    const std::ptrdiff_t step = clockwise ? height : -static_cast<std::ptrdiff_t>(height);
    // Source column 0 becomes the result's first row clockwise, its last counter-clockwise.
    const TurnTarget target{clockwise ? to : to + static_cast<std::size_t>(width - 1) * height,
                            step, height, clockwise};
#if defined(QUARN_HAS_WIDE_TURNS)
    // Pictures smaller than a tile are left to the narrower vectors; those too low for the 64-row
    // tiles but not for the 32-row ones take those (every processor with AVX-512BW has AVX2).
    if (path == TurnPath::Avx512 && width >= kTileColumns && height >= Avx512Tile::kRows) {
        // (Rows of whole lines get whole runs from the tiles: 1.27x the copy where the whole lines
        // took 1.57x, for 4000 x 3008.)
        if (stride * height >= kLinesBytes && height % 64 != 0 && HasAvx512Vbmi()) {
            if (clockwise)
                TurnInLines<true>(from, width, height, target);
            else
                TurnInLines<false>(from, width, height, target);
        } else {
            TurnTilesAvx512(from, stride, width, height, target);
        }
        return;
    }
    if (path != TurnPath::Baseline && width >= kTileColumns && height >= Avx2Tile::kRows) {
        TurnTilesAvx2(from, stride, width, height, target);
        return;
    }
#else
    (void)path;
#endif
    TurnQuarterNarrow(from, width, height, target);
}

void TurnQuarter(const std::uint8_t* from, int width, int height, std::uint8_t* to,
                 bool clockwise) {
    TurnQuarterWith(WidestPath(), from, width, height, to, clockwise);
}

}  // namespace quarn
