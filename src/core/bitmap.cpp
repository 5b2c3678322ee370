/*
 * Keeps a picture's pixels in one of two vectors, palette indices or packed colours, and converts,
 * resizes and fills them. The format says which vector is live; a change of format empties the
 * other, as the defaulted equality compares both. Colours enter an indexed picture through
 * NearestIndex, so the palette must be installed before filling, growing or converting.
 */
#include "core/bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quarn {

int NearestIndex(const Palette& palette, PackedColor color) {
    int best = 2147483647;
    int result = 0;
    for (int i = 0; i < 256; ++i) {
        // A distance of 0 does not end the scan: distance ignores the top byte, so a later entry
        // may still equal color in all 32 bits.
        if (palette[i] == color) return i;
        int d = ColorDistance(color, palette[i]);
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

// setSize picks the vector by format_, so that is set first. The palette is still all black, so a
// new Indexed8 picture holds index 0.
Bitmap::Bitmap(int width, int height, PixelFormat format) : format_(format) {
    setSize(width, height);
}

void Bitmap::adoptIndices(int width, int height, UnsetBytes&& indices) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // Checked before any member changes, so a throw leaves the bitmap as it was.
    if (indices.size() < count) throw std::length_error("adoptIndices: too few indices");
    indices.resize(count);
    indices_ = std::move(indices);
    colors_ = {};
    width_ = width;
    height_ = height;
    format_ = PixelFormat::Indexed8;
}

void Bitmap::setFormat(PixelFormat format) {
    if (format == format_) return;
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    if (format == PixelFormat::TrueColor) {
        colors_.resize(count);
        for (std::size_t i = 0; i < count; ++i) colors_[i] = palette_[indices_[i]];
        indices_ = {};
    } else {
        indices_.resize(count);
        // Pictures hold few distinct colours next to each other: remember the last match.
        PackedColor last = 0;
        // -1 means no match yet; without it a first pixel equal to 0 would skip the search.
        int lastIndex = -1;
        for (std::size_t i = 0; i < count; ++i) {
            if (lastIndex < 0 || colors_[i] != last) {
                last = colors_[i];
                lastIndex = NearestIndex(palette_, last);
            }
            indices_[i] = static_cast<std::uint8_t>(lastIndex);
        }
        colors_ = {};
    }
    format_ = format;
}

void Bitmap::setSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    if (isIndexed()) {
        decltype(indices_) next(count, static_cast<std::uint8_t>(nearestIndex(kWhite)));
        // Row offsets differ: from 4 x 3 to 6 x 2, row 1 moves from offset 4 to 6. indexRow needs
        // the old width_, so the members change after the copy.
        for (int y = 0; y < keepH; ++y)
            std::memcpy(next.data() + static_cast<std::size_t>(y) * width, indexRow(y), keepW);
        indices_.swap(next);
    } else {
        decltype(colors_) next(count, kWhite);
        for (int y = 0; y < keepH; ++y)
            std::copy_n(colorRow(y), keepW, next.data() + static_cast<std::size_t>(y) * width);
        colors_.swap(next);
    }
    width_ = width;
    height_ = height;
}

void Bitmap::reshape(int width, int height, PixelFormat format) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    format_ = format;
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    // Tests the format just set. clear keeps the other vector's capacity for a later switch back.
    if (isIndexed()) {
        indices_.resize(count);
        colors_.clear();
    } else {
        colors_.resize(count);
        indices_.clear();
    }
}

void Bitmap::fill(PackedColor color) {
    if (isIndexed())
        std::fill(indices_.begin(), indices_.end(), static_cast<std::uint8_t>(nearestIndex(color)));
    else
        std::fill(colors_.begin(), colors_.end(), color);
}

int EntriesToWrite(const Bitmap& picture, const PaletteExtent& extent) {
    const int count = extent.count;
    // A transparentIndex of -1 passes the last test.
    if (count >= 256 || count < 1 || !picture.isIndexed() || extent.transparentIndex >= count)
        return 256;
    // With a count of 16, a single index of 20 makes the answer 256.
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.indexRow(y);
        for (int x = 0; x < picture.width(); ++x)
            if (row[x] >= count) return 256;
    }
    return count;
}

void CopyIndices(const Bitmap& picture, UnsetBytes& indices) {
    const std::size_t count = static_cast<std::size_t>(picture.width()) * picture.height();
    if (count == 0) {
        indices.clear();
        return;
    }
    if (indices.capacity() < count) indices = UnsetBytes();
    // Rows lie back to back with no padding: one copy.
    const std::uint8_t* first = picture.indexRow(0);
    indices.assign(first, first + count);
}

}  // namespace quarn
