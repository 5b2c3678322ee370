#include "operations/colour_depth.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/errors.h"
#include "core/text.h"

namespace quarn {

void CheckDepth(int depth) {
    if (depth < kMinDepth || depth > kMaxDepth) {
        throw EditorError(
            Substitute("The colour depth must be 1 to 8 bits; %1 was asked for.", {depth}));
    }
}

ByteTable DepthChannelTable(int depth) {
    CheckDepth(depth);
    // Each step rounded to a double, in this order: the levels' boundaries depend on it.
    const double levels = std::ldexp(1.0, depth);
    const double a = levels / 255 - 0.5;
    const double b = (levels - levels / 255 - 0.5 - a) / 254;
    const double c = 255 / (levels - 1);
    ByteTable table{};
    for (int v = 0; v < 256; ++v) {
        const double scaled = v * b + a;
        const double level = std::floor(scaled + 0.5);
        table[v] = static_cast<std::uint8_t>(std::floor(level * c + 0.5));
    }
    return table;
}

PackedColor ReduceColor(const ByteTable& channelTable, PackedColor color) {
    return PackColor(channelTable[RedOf(color)], channelTable[GreenOf(color)],
                     channelTable[BlueOf(color)]);
}

ByteTable DepthIndexTable(const Palette& palette, int depth) {
    const ByteTable channels = DepthChannelTable(depth);
    ByteTable indices{};
    for (int i = 0; i < 256; ++i)
        indices[i] =
            static_cast<std::uint8_t>(NearestIndex(palette, ReduceColor(channels, palette[i])));
    return indices;
}

void MapIndices(Bitmap& bitmap, const ByteTable& table) {
    if (bitmap.isEmpty()) return;
    // Rows have no padding: the pixels are one run of bytes.
    std::uint8_t* pixel = bitmap.indexRow(0);
    const std::size_t count = static_cast<std::size_t>(bitmap.width()) * bitmap.height();
    // A local copy of the table: a byte written through pixel could otherwise be the table's own,
    // and the compiler would have to read every entry afresh in order.
    const ByteTable local = table;
    for (std::size_t i = 0; i < count; ++i) pixel[i] = local[pixel[i]];
}

void ReduceDepth(Bitmap& bitmap, int depth) {
    if (bitmap.isIndexed()) {
        MapIndices(bitmap, DepthIndexTable(bitmap.palette(), depth));
        return;
    }
    const ByteTable channels = DepthChannelTable(depth);
    if (bitmap.isEmpty()) return;
    PackedColor* pixel = bitmap.colorRow(0);
    const std::size_t count = static_cast<std::size_t>(bitmap.width()) * bitmap.height();
    for (std::size_t i = 0; i < count; ++i) pixel[i] = ReduceColor(channels, pixel[i]);
}

}  // namespace quarn
