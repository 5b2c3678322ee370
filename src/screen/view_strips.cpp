#include "screen/view_strips.h"

#include <algorithm>
#include <cstring>

namespace quarn {

QImage& ViewStrips::render(const Bitmap& view, int top, int count) {
    const int w = view.width();
    count = std::clamp(count, 0, std::min(kRows, view.height() - top));
    if (strip_.width() != w) strip_ = w > 0 ? QImage(w, kRows, QImage::Format_RGB32) : QImage();
    if (w == 0 || count <= 0 || top < 0) return strip_;

    const auto toRgb = [](PackedColor c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); };
    const std::size_t outBytes = static_cast<std::size_t>(w) * sizeof(QRgb);
    if (view.isIndexed()) {
        const Palette& palette = view.palette();
        for (int i = 0; i < 256; ++i) colors_[static_cast<std::size_t>(i)] = toRgb(palette[i]);
        for (int row = 0; row < count; ++row) {
            const std::uint8_t* from = view.indexRow(top + row);
            auto* to = reinterpret_cast<QRgb*>(strip_.scanLine(row));
            if (row > 0 &&
                std::memcmp(from, view.indexRow(top + row - 1), static_cast<std::size_t>(w)) == 0) {
                std::memcpy(to, strip_.constScanLine(row - 1), outBytes);
                continue;
            }
            for (int x = 0; x < w; ++x) to[x] = colors_[from[x]];
        }
        return strip_;
    }
    for (int row = 0; row < count; ++row) {
        const PackedColor* from = view.colorRow(top + row);
        auto* to = reinterpret_cast<QRgb*>(strip_.scanLine(row));
        for (int x = 0; x < w; ++x) to[x] = toRgb(from[x]);
    }
    return strip_;
}

}  // namespace quarn
