#pragma once

#include <cstdint>
#include <vector>

#include "formats/raw_layout.h"

namespace quarn {

// A file laid out as `layout` with `trailing` bytes after the last row. Every byte differs from
// its neighbours (header, pixels, padding and trailing bytes each count in their own way), so a
// byte read from or written to the wrong place shows.
inline std::vector<std::uint8_t> LayoutFile(const RawLayout& layout, int trailing) {
    std::vector<std::uint8_t> bytes;
    for (std::int64_t i = 0; i < layout.headerBytes; ++i)
        bytes.push_back(static_cast<std::uint8_t>(0xA0 + i));
    for (int y = 0; y < layout.height; ++y) {
        for (int x = 0; x < layout.width; ++x)
            bytes.push_back(static_cast<std::uint8_t>(y * 16 + x + 1));
        for (int p = 0; p < layout.rowPadding; ++p)
            bytes.push_back(static_cast<std::uint8_t>(0xD0 + y * 4 + p));
    }
    for (int t = 0; t < trailing; ++t) bytes.push_back(static_cast<std::uint8_t>(0xF0 + t));
    return bytes;
}

}  // namespace quarn
