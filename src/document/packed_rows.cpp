#include "document/packed_rows.h"

#include <lz4.h>

#include <climits>
#include <cstring>

namespace quarn {

std::size_t PackBand(const std::uint8_t* band, std::size_t count, std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    // LZ4 blocks are limited to LZ4_MAX_INPUT_SIZE; bands are far smaller, but a band too big for
    // it is kept as it is rather than packed wrong.
    if (count != 0 && count <= static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) {
        const int bound = LZ4_compressBound(static_cast<int>(count));
        out.resize(start + static_cast<std::size_t>(bound));
        const int packed = LZ4_compress_default(reinterpret_cast<const char*>(band),
                                                reinterpret_cast<char*>(out.data() + start),
                                                static_cast<int>(count), bound);
        // A band kept as it is has its own length: a packed one is always shorter.
        if (packed > 0 && static_cast<std::size_t>(packed) < count) {
            out.resize(start + static_cast<std::size_t>(packed));
            return static_cast<std::size_t>(packed);
        }
    }
    out.resize(start + count);
    if (count != 0) std::memcpy(out.data() + start, band, count);
    return count;
}

bool UnpackBand(const std::uint8_t* packed, std::size_t packedCount, std::uint8_t* out,
                std::size_t count) {
    if (packedCount == count) {
        if (count != 0) std::memcpy(out, packed, count);
        return true;
    }
    if (packedCount > count || count > static_cast<std::size_t>(INT_MAX)) return false;
    const int unpacked =
        LZ4_decompress_safe(reinterpret_cast<const char*>(packed), reinterpret_cast<char*>(out),
                            static_cast<int>(packedCount), static_cast<int>(count));
    return unpacked >= 0 && static_cast<std::size_t>(unpacked) == count;
}

}  // namespace quarn
