/*
 * Ties the byte count of a headerless raw picture to its dimensions through one constant table,
 * searched by size when reading and by width when writing. The message texts are built from the
 * same rows, so they name the sizes the lookups accept. A size or width outside the table gives
 * zeros, not an error, and callers must test for that.
 */
#include "formats/raw_format.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/text.h"

namespace quarn {

namespace {

struct RawSizeRow {
    std::int64_t fileSize;
    int width;
    int height;
};

// The raw size table; the 512-wide pictures carry 812 bytes after their 131072 pixel bytes.
constexpr std::array<RawSizeRow, 5> kRawSizes{{
    {19200, 160, 120},
    {64000, 320, 200},
    {65536, 256, 256},
    {131884, 512, 256},
    {307200, 640, 480},
}};

// Each width occurs once in the table, so the first match is the only one; nullptr when there is
// none.
const RawSizeRow* RowForWidth(int width) {
    auto it = std::find_if(kRawSizes.begin(), kRawSizes.end(),
                           [width](const RawSizeRow& row) { return row.width == width; });
    return it == kRawSizes.end() ? nullptr : &*it;
}

}  // namespace

RawDimensions DimensionsForSize(std::int64_t byteCount) {
    for (const RawSizeRow& row : kRawSizes)
        if (row.fileSize == byteCount) return {row.width, row.height};
    return {};
}

int SizeForWidth(int width) {
    const RawSizeRow* row = RowForWidth(width);
    return row ? static_cast<int>(row->fileSize) : 0;
}

// An unlisted width also gives 0, so 0 alone does not mean that the picture fits: 100 x 900 gives
// 0.
int RawRowsCut(int width, int height) {
    const RawSizeRow* row = RowForWidth(width);
    return row ? std::max(0, height - row->height) : 0;
}

namespace {

// One field of every row of the table in rising order, as words: "160, 256, 320, 512 or 640".
template <typename Field>
std::string RisingList(Field field) {
    // The table is ordered by file size, which leaves its widths as 160, 320, 256, 512, 640; hence
    // the sort.
    std::array<std::int64_t, kRawSizes.size()> values{};
    std::transform(kRawSizes.begin(), kRawSizes.end(), values.begin(), field);
    std::sort(values.begin(), values.end());
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
        text += std::to_string(values[i]);
    }
    return text;
}

}  // namespace

std::string RawWidthsText() {
    return RisingList([](const RawSizeRow& row) { return std::int64_t{row.width}; });
}

std::string InvalidRawSizeMessage(const std::string& fileName, std::int64_t size) {
    const std::string list =
        RisingList([](const RawSizeRow& row) { return std::int64_t{row.fileSize}; });
    // The menu item's name ends in an ellipsis, U+2026.
    return Substitute(
        "Invalid file size. \"%1\" has %2 bytes; a raw picture has %3 bytes (use File > "
        "Import raw picture\xE2\x80\xA6 for other layouts).",
        {fileName, size, list});
}

}  // namespace quarn
