// Raw layouts as numbers and text: the bytes a layout occupies, why it does not fit a file, its
// text form and parsing it.

#include "formats/raw_layout.h"

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"

namespace quarn {

namespace {

// Stands for a total too large to count; as the largest 64-bit value it exceeds any real file
// size, so the ordinary comparison refuses it.
constexpr std::int64_t kSaturated = INT64_MAX;

// Takes 64-bit sides because ParseRawLayout reports numbers of up to 15 digits that may not fit an
// int.
std::string BoundText(std::int64_t width, std::int64_t height) {
    return Substitute(
        "a picture of %1 x %2 pixels is outside the bound of %3 pixels a side "
        "and %4 million pixels in all",
        {width, height, kMaxPictureSide, kMaxPicturePixels / (1024 * 1024)});
}

}  // namespace

std::int64_t LayoutBytes(const RawLayout& layout) {
    if (layout.width < 0 || layout.height < 0 || layout.headerBytes < 0 || layout.rowPadding < 0)
        return kSaturated;  // a layout with a negative field fits no file
    // Widened before the addition, since two large ints could overflow in 32 bits. For
    // 320x200+0,pad=3 the stride is 323 and the total 64600.
    const std::int64_t stride = static_cast<std::int64_t>(layout.width) + layout.rowPadding;
    // Dividing the limit tests the product before it is formed; a height of 0 is kept out of the
    // division.
    if (layout.height > 0 && stride > kSaturated / layout.height) return kSaturated;
    const std::int64_t rows = stride * layout.height;
    if (layout.headerBytes > kSaturated - rows) return kSaturated;
    return layout.headerBytes + rows;
}

// With a fileSize of 0 or more this cannot overflow: even the saturated total gives a negative
// result.
std::int64_t TrailingBytes(const RawLayout& layout, std::int64_t fileSize) {
    return fileSize - LayoutBytes(layout);
}

// The first failing check gives the reason. The field checks come before LayoutBytes, so a
// saturated total can then come only from a huge header. A file longer than needed is no problem.
std::string RawLayoutProblem(const RawLayout& layout, std::int64_t fileSize) {
    if (layout.width < 1 || layout.height < 1)
        return Substitute("a picture of %1 x %2 pixels has no pixels",
                          {layout.width, layout.height});
    if (!PictureSizeAllowed(layout.width, layout.height))
        return BoundText(layout.width, layout.height);
    if (layout.headerBytes < 0) return "the header cannot be shorter than 0 bytes";
    if (layout.rowPadding < 0) return "the row padding cannot be shorter than 0 bytes";
    const std::int64_t needed = LayoutBytes(layout);
    if (needed > fileSize) {
        // The saturated value is a marker, not a byte count, so the text names the file's size as
        // a lower bound instead.
        const std::string neededText =
            needed == kSaturated ? Substitute("more than %1", {fileSize}) : std::to_string(needed);
        return Substitute("the layout %1 needs %2 bytes and the file has %3",
                          {RawLayoutText(layout), neededText, fileSize});
    }
    return {};
}

std::string RawLayoutText(const RawLayout& layout) {
    std::string text = Substitute("%1x%2+%3", {layout.width, layout.height, layout.headerBytes});
    if (layout.rowPadding != 0) text += Substitute(",pad=%1", {layout.rowPadding});
    return text;
}

RawLayout ParseRawLayout(const std::string& text) {
    // Builds the error without throwing it, so that each refusal is a visible throw where it
    // happens.
    const auto refuse = [&text]() -> EditorError {
        return EditorError(
            Substitute("\"%1\" is not a raw layout: write WIDTHxHEIGHT, followed "
                       "by +HEADER and ,pad=N where needed (800x600+4, "
                       "320x200+0,pad=3).",
                       {text}));
    };
    std::size_t at = 0;
    // A run of decimal digits at `at`, no sign; 15 digits at most, far above any sensible value
    // and far below the 64-bit range.
    const auto number = [&]() -> std::int64_t {
        const std::size_t start = at;
        std::int64_t value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Leading zeros count as digits too.
            if (at - start >= 15) throw refuse();
            value = value * 10 + (text[at] - '0');
            ++at;
        }
        if (at == start) throw refuse();
        return value;
    };
    const auto takes = [&](std::string_view word) {
        // At the end of the text substr gives an empty view, so optional parts can be tried there.
        // A failed match leaves the position alone.
        if (std::string_view(text).substr(at).starts_with(word)) {
            at += word.size();
            return true;
        }
        return false;
    };

    const std::int64_t width = number();
    if (!takes("x") && !takes("X")) throw refuse();
    const std::int64_t height = number();
    std::int64_t header = 0;
    std::int64_t padding = 0;
    // The order is fixed: in "320x200,pad=3+4" the "+4" is left over and the text is refused.
    if (takes("+")) header = number();
    if (takes(",pad=")) padding = number();
    if (at != text.size()) throw refuse();

    // The range checks must precede the casts to int at the end, where 4294967297 would become 1.
    if (width < 1 || height < 1 || !PictureSizeAllowed(width, height))
        throw EditorError(Substitute(
            "\"%1\" is not a raw layout: %2.",
            {text, width < 1 || height < 1 ? "a side of 0 pixels" : BoundText(width, height)}));
    // The header needs no such check, as its field is 64 bits wide.
    if (padding > INT_MAX)
        throw EditorError(
            Substitute("\"%1\" is not a raw layout: the padding is too large.", {text}));
    return {static_cast<int>(width), static_cast<int>(height), header, static_cast<int>(padding)};
}

}  // namespace quarn
