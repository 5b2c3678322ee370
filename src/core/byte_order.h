#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quarn {

// Little-endian 16- and 32-bit numbers in byte buffers, as BMP, PCX, GIF, RIFF, raw headers and the
// clipboard form store them, and the big-endian 16-bit numbers of ACT palettes. The caller has
// checked that the bytes from `at` on are there.

inline std::uint32_t ReadLe16(std::span<const std::uint8_t> bytes, std::size_t at = 0) {
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8);
}

inline std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes, std::size_t at = 0) {
    return ReadLe16(bytes, at) | (ReadLe16(bytes, at + 2) << 16);
}

inline void WriteLe16(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteLe32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    WriteLe16(bytes, at, value & 0xFFFF);
    WriteLe16(bytes, at + 2, value >> 16);
}

inline std::uint32_t ReadBe16(std::span<const std::uint8_t> bytes, std::size_t at = 0) {
    return (static_cast<std::uint32_t>(bytes[at]) << 8) | static_cast<std::uint32_t>(bytes[at + 1]);
}

inline void WriteBe16(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}

}  // namespace quarn
