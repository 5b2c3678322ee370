#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/bitmap.h"

namespace quarn {

// A palette as 768 bytes: red, green and blue of each entry, entry 0 first. This is the palette
// file, the PCX palette trailer and the clipboard form's palette.
inline constexpr std::size_t kPaletteRgbBytes = 768;

// The palette the first 768 bytes of `bytes` give (the caller has checked they are there).
inline Palette PaletteFromRgbBytes(std::span<const std::uint8_t> bytes) {
    Palette palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = PackColor(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    return palette;
}

// Writes the palette as the first 768 bytes of `bytes` (the caller gives at least that many).
inline void PaletteToRgbBytes(const Palette& palette, std::span<std::uint8_t> bytes) {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        bytes[3 * i] = static_cast<std::uint8_t>(RedOf(palette[i]));
        bytes[3 * i + 1] = static_cast<std::uint8_t>(GreenOf(palette[i]));
        bytes[3 * i + 2] = static_cast<std::uint8_t>(BlueOf(palette[i]));
    }
}

}  // namespace quarn
