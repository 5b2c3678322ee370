#pragma once

#include <cstdint>
#include <vector>

#include "core/bitmap.h"

namespace quarn {

// A palette as the 768 bytes of a palette file: red, green, blue of each entry, entry 0 first.
inline std::vector<std::uint8_t> FileBytesOf(const Palette& p) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(768);
    for (PackedColor c : p) {
        bytes.push_back(static_cast<std::uint8_t>(RedOf(c)));
        bytes.push_back(static_cast<std::uint8_t>(GreenOf(c)));
        bytes.push_back(static_cast<std::uint8_t>(BlueOf(c)));
    }
    return bytes;
}

}  // namespace quarn
