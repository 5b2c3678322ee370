#pragma once

#include <cstdint>
#include <cstdlib>

namespace quarn {

// Every colour the editor stores or compares is packed as red + 256 * green + 65536 * blue
// (0x00BBGGRR); the top byte is ignored by comparisons of distance but kept by equality.
using PackedColor = std::uint32_t;

constexpr PackedColor kBlack = 0x000000;
constexpr PackedColor kWhite = 0xFFFFFF;

constexpr int RedOf(PackedColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(PackedColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(PackedColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

constexpr PackedColor PackColor(int red, int green, int blue) {
    return static_cast<PackedColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

// Sum of the absolute differences of red, green and blue: 0 to 765.
constexpr int ColorDistance(PackedColor a, PackedColor b) {
    auto diff = [](int x, int y) { return x > y ? x - y : y - x; };
    return diff(RedOf(a), RedOf(b)) + diff(GreenOf(a), GreenOf(b)) + diff(BlueOf(a), BlueOf(b));
}

}  // namespace quarn
