#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn {

// Bands of picture indices packed with LZ4, each band on its own: a band of one index shrinks to a
// few hundred bytes in a megabyte, and a band that LZ4 cannot shrink (noise) is kept as it is, so
// it costs a length and no more. LZ4 is chosen for the speed of both ways (several gigabytes a
// second unpacking, and it gives up on noise quickly): an undo waits on the unpacking.

// Appends band (count bytes) packed to out and gives its packed length.
std::size_t PackBand(const std::uint8_t* band, std::size_t count, std::vector<std::uint8_t>& out);

// out (count bytes) := the band PackBand packed into `packed` (packedCount bytes). False when the
// bytes are not such a band (they never are, unless the memory was overwritten).
bool UnpackBand(const std::uint8_t* packed, std::size_t packedCount, std::uint8_t* out,
                std::size_t count);

}  // namespace quarn
