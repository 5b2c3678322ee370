#pragma once

#include <cstdint>

#include "core/color.h"

namespace quarn {

// One colour of the palette, kept both as components and packed.
struct PaletteEntry {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    PackedColor Color = kBlack;

    static PaletteEntry FromColor(PackedColor color) {
        return {static_cast<std::uint8_t>(RedOf(color)), static_cast<std::uint8_t>(GreenOf(color)),
                static_cast<std::uint8_t>(BlueOf(color)), color & 0xFFFFFF};
    }
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

}  // namespace quarn
