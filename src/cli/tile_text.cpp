#include "cli/tile_text.h"

#include <optional>
#include <string_view>

#include "cli/argument_text.h"
#include "cli/command_line.h"
#include "core/picture_limits.h"
#include "core/text.h"

namespace quarn::cli {

namespace {

// The parts of the text: runs of the digits 0 to 9, as they were written.
struct TileParts {
    std::string_view width, height;
    std::optional<std::string_view> x, y, gap;
};

// Takes a run of digits off the front of text; nothing when text does not start with one.
std::optional<std::string_view> Digits(std::string_view& text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    if (n == 0) return std::nullopt;
    const std::string_view digits = text.substr(0, n);
    text.remove_prefix(n);
    return digits;
}

// Takes word off the front of text when text starts with it.
bool Take(std::string_view& text, std::string_view word) {
    if (!text.starts_with(word)) return false;
    text.remove_prefix(word.size());
    return true;
}

// WxH, then +X+Y, then ,gap=N, the last two each there or not; nothing for any other text.
std::optional<TileParts> PartsOf(std::string_view text) {
    TileParts parts;
    const std::optional<std::string_view> width = Digits(text);
    if (!width || !(Take(text, "x") || Take(text, "X"))) return std::nullopt;
    const std::optional<std::string_view> height = Digits(text);
    if (!height) return std::nullopt;
    parts.width = *width;
    parts.height = *height;
    if (Take(text, "+")) {
        parts.x = Digits(text);
        if (!parts.x || !Take(text, "+")) return std::nullopt;
        parts.y = Digits(text);
        if (!parts.y) return std::nullopt;
    }
    if (Take(text, ",gap=")) {
        parts.gap = Digits(text);
        if (!parts.gap) return std::nullopt;
    }
    if (!text.empty()) return std::nullopt;
    return parts;
}

// A run of digits as a number within [least, kMaxPictureSide]; a number too long for an int is
// past the bound too.
int Within(std::string_view digits, int least, const char* what, const std::string& text) {
    const std::optional<int> value = WholeInt(digits);
    if (!value || *value < least || *value > kMaxPictureSide)
        throw UsageError{Substitute("--tile %1: %2 must be from %3 to %4, not %5",
                                    {text, what, least, kMaxPictureSide, digits})};
    return *value;
}

}  // namespace

TileGrid ParseTileText(const std::string& text) {
    const std::optional<TileParts> parts = PartsOf(Trimmed(text));
    if (!parts)
        throw UsageError{
            Substitute("--tile takes WxH[+X+Y][,gap=N] in whole pixels, "
                       "e.g. 16x16, 32x24+8+8 or 16x16,gap=1; not \"%1\"",
                       {text})};
    TileGrid grid;
    grid.cellWidth = Within(parts->width, 1, "the cell's width", text);
    grid.cellHeight = Within(parts->height, 1, "the cell's height", text);
    if (parts->x) {
        grid.offsetX = Within(*parts->x, 0, "X", text);
        grid.offsetY = Within(*parts->y, 0, "Y", text);
    }
    if (parts->gap) grid.gap = Within(*parts->gap, 0, "the gap", text);
    return grid;
}

}  // namespace quarn::cli
