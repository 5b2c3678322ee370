#include "dialogs/raw_layout_preview.h"

#include <algorithm>
#include <vector>

namespace quarn {

PreviewSize FitPreview(int width, int height, int side) {
    if (width <= 0 || height <= 0 || side <= 0) return {};
    // The longer side fills the preview; the other follows, rounded, never below one pixel.
    if (width >= height) {
        const auto other = (std::int64_t{height} * side + width / 2) / width;
        return {side, static_cast<int>(std::max<std::int64_t>(1, other))};
    }
    const auto other = (std::int64_t{width} * side + height / 2) / height;
    return {static_cast<int>(std::max<std::int64_t>(1, other)), side};
}

Bitmap SampleRawLayout(std::span<const std::uint8_t> file, const RawLayout& layout,
                       PreviewSize size, const Palette& palette) {
    Bitmap preview(size.width, size.height);
    preview.setPalette(palette);
    if (size.width <= 0 || size.height <= 0) return preview;
    const std::int64_t stride = std::int64_t{layout.width} + layout.rowPadding;
    // The picture column at each preview column's left edge, worked out once for every row.
    std::vector<std::int64_t> columns(static_cast<std::size_t>(size.width));
    for (int x = 0; x < size.width; ++x)
        columns[static_cast<std::size_t>(x)] = std::int64_t{x} * layout.width / size.width;
    for (int y = 0; y < size.height; ++y) {
        const std::int64_t row = std::int64_t{y} * layout.height / size.height;
        const std::int64_t start = layout.headerBytes + row * stride;
        std::uint8_t* out = preview.indexRow(y);
        for (int x = 0; x < size.width; ++x) {
            const std::int64_t at = start + columns[static_cast<std::size_t>(x)];
            // A layout that fits never reads past the file; one that does not shows index 0.
            out[x] = at < static_cast<std::int64_t>(file.size())
                         ? file[static_cast<std::size_t>(at)]
                         : 0;
        }
    }
    return preview;
}

}  // namespace quarn
