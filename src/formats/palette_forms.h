#pragma once

// The palette file forms one by one, for the reader by content and the writers in
// palette_formats.cpp: the text forms (palette_text_forms.cpp) and the binary ones
// (palette_binary_forms.cpp). Not for use outside formats/: callers read and write through
// formats/palette_formats.h.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/palette_formats.h"

namespace quarn {

// Refuses a palette file: "Cannot read the palette "NAME": reason." (EditorError).
[[noreturn]] void RefusePalette(const std::string& name, const std::string& reason);

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Text, without a UTF-8 byte order mark at its start.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

// ---- Text forms (8-bit always) ----

// Whether text (without its byte order mark) starts as a JASC or a GIMP palette.
bool StartsAsJasc(std::string_view text);
bool StartsAsGimp(std::string_view text);
// Read a text palette; a text that breaks its form is refused, saying where.
PaletteFile ReadJasc(std::string_view text, const std::string& name);
PaletteFile ReadGimp(std::string_view text, const std::string& name);

// ---- Binary forms ----

// Whether a binary palette without a header holds 6-bit components, by the choice (the guess is
// made only where guessAllowed: a full 768-byte palette).
bool ChooseSixBit(SixBitChoice choice, std::span<const std::uint8_t> bytes, bool guessAllowed);
// The first `count` entries as red, green, blue triples (bytes past the end read as 0), 6-bit
// components expanded when sixBit, the rest black.
void FillFromTriples(PaletteFile& palette, std::span<const std::uint8_t> bytes, int count,
                     bool sixBit);

bool IsRiffPalette(std::span<const std::uint8_t> bytes);
PaletteFile ReadRiff(std::span<const std::uint8_t> bytes, const std::string& name);

// A 772-byte file whose last four bytes are a sound entry count and transparent index.
bool IsActWithCount(std::span<const std::uint8_t> bytes);
PaletteFile ReadActWithCount(std::span<const std::uint8_t> bytes);

}  // namespace quarn
