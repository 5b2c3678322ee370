#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"
#include "core/palette_bytes.h"

namespace quarn {

// A palette as the 768 bytes of a palette file: red, green, blue of each entry, entry 0 first.
inline std::vector<std::uint8_t> FileBytesOf(const Palette& p) {
    std::vector<std::uint8_t> bytes(kPaletteRgbBytes);
    PaletteToRgbBytes(p, bytes);
    return bytes;
}

}  // namespace quarn
