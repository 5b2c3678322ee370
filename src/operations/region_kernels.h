#pragma once

#include <cstdint>

namespace quarn {

// The byte loops under the region operations, 16 bytes at a time with SSE2 (the x86-64
// baseline) and byte by byte elsewhere and at the ends of rows.

// to[i] = from[count - 1 - i]; the two do not overlap.
void ReverseBytes(const std::uint8_t* from, std::uint8_t* to, int count);

// row[0 .. count) reversed where it is.
void ReverseBytesInPlace(std::uint8_t* row, int count);

// A picture of width x height indices turned half round into `to` (the same size): source (x, y)
// lands at (width - 1 - x, height - 1 - y). The two do not overlap.
void TurnHalf(const std::uint8_t* from, int width, int height, std::uint8_t* to);

// Exchanges a[0 .. count) and b[0 .. count), which do not overlap.
void SwapBytes(std::uint8_t* a, std::uint8_t* b, int count);

// A picture of width x height indices (rows without padding) turned a quarter into `to`, which
// holds height x width: clockwise when `clockwise`, else counter-clockwise. Source (x, y) lands at
// (height - 1 - y, x) clockwise and at (y, width - 1 - x) counter-clockwise.
void TurnQuarter(const std::uint8_t* from, int width, int height, std::uint8_t* to, bool clockwise);

// The instructions a turn or a horizontal flip can be done with. TurnQuarter, TurnHalf and
// ReverseBytesInPlace take the widest the processor has, chosen once (the half turn and the flip
// use 32-byte vectors on both wider paths); the tests run each one it has, so that every path is
// held to the same results whichever machine runs them.
enum class TurnPath {
    Baseline,  // 16-byte vectors on x86-64 (which every such processor has), bytes elsewhere
    Avx2,      // 32-byte vectors
    Avx512,    // 64-byte vectors (AVX-512BW; large results in whole lines where it has VBMI too)
};
bool TurnPathAvailable(TurnPath path);
// TurnQuarter, TurnHalf and ReverseBytesInPlace with `path`, which must be available.
void TurnQuarterWith(TurnPath path, const std::uint8_t* from, int width, int height,
                     std::uint8_t* to, bool clockwise);
void TurnHalfWith(TurnPath path, const std::uint8_t* from, int width, int height, std::uint8_t* to);
void ReverseBytesInPlaceWith(TurnPath path, std::uint8_t* row, int count);

}  // namespace quarn
