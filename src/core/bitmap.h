#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/color.h"
#include "core/unset_storage.h"

namespace quarn {

enum class PixelFormat { Indexed8, TrueColor };

using Palette = std::array<PackedColor, 256>;

// The entry whose colour equals `color` (all 32 bits, first in index order); otherwise the entry
// at the least ColorDistance, the lowest index winning a tie.
int NearestIndex(const Palette& palette, PackedColor color);

// What an indexed picture's file says of its palette beyond the colours, carried from a decoder to
// the document and from the document to an encoder, so that a save gives it back.
struct PaletteExtent {
    int count = 256;            // the entries the file holds, 1 to 256 (the rest are black)
    int transparentIndex = -1;  // the entry drawn as transparent, -1 for none
    // A PNG's whole alpha table (tRNS) when it is more than one transparent entry, else empty.
    std::vector<std::uint8_t> alpha;
    // The colours came from a 6-bit palette file (components 0 to 63) and are saved so. A picture
    // file's palette is 8-bit.
    bool sixBit = false;

    friend bool operator==(const PaletteExtent&, const PaletteExtent&) = default;
};

// The smallest count of entries an encoder may write for picture's indices under extent: the
// extent's count when every index and the transparent index are below it, else 256.
class Bitmap;
int EntriesToWrite(const Bitmap& picture, const PaletteExtent& extent);

// A picture in memory: either one palette index per pixel (Indexed8) or one packed colour per pixel
// (TrueColor). Rows run from the top, each left to right, with no padding between them. Every
// bitmap carries a 256-entry palette, all black when new; an Indexed8 pixel means its palette
// entry.
//
// Bitmaps are values: copying one copies its pixels and palette. Pen and brush belong to a Canvas,
// never to a Bitmap, so restoring a copy leaves drawing settings alone.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, PixelFormat format = PixelFormat::Indexed8);

    int width() const { return width_; }
    int height() const { return height_; }
    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    PixelFormat format() const { return format_; }
    bool isIndexed() const { return format_ == PixelFormat::Indexed8; }

    // Converts the pixels: indices become their palette colours; colours become the index of their
    // nearest palette entry.
    void setFormat(PixelFormat format);

    // Keeps the pixels of the area both sizes share; pixels that are new are white (for Indexed8
    // the entry nearest to white). Negative sizes count as 0.
    void setSize(int width, int height);
    // Gives the bitmap a new size and format whose pixels are left unset (to be overwritten at
    // once); keeps the palette and reuses the storage.
    void reshape(int width, int height, PixelFormat format);

    const Palette& palette() const { return palette_; }
    // Installs a palette; Indexed8 pixels keep their indices (and so change colour).
    void setPalette(const Palette& palette) { palette_ = palette; }
    int nearestIndex(PackedColor color) const { return NearestIndex(palette_, color); }

    // Direct row access, row 0 at the top. indexRow needs Indexed8, colorRow needs TrueColor.
    std::uint8_t* indexRow(int y) { return indices_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint8_t* indexRow(int y) const {
        return indices_.data() + static_cast<std::size_t>(y) * width_;
    }
    PackedColor* colorRow(int y) { return colors_.data() + static_cast<std::size_t>(y) * width_; }
    const PackedColor* colorRow(int y) const {
        return colors_.data() + static_cast<std::size_t>(y) * width_;
    }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // The colour shown at (x, y); the point must lie inside.
    PackedColor colorAt(int x, int y) const {
        return isIndexed() ? palette_[indexRow(y)[x]] : colorRow(y)[x];
    }

    // Fills the whole bitmap with one colour (nearest index for Indexed8).
    void fill(PackedColor color);

    // What the picture's file said of its palette (decoders set it, encoders follow it); the
    // default for every other picture.
    const PaletteExtent& paletteExtent() const { return extent_; }
    void setPaletteExtent(PaletteExtent extent) { extent_ = std::move(extent); }

    // Takes indices as the pixels of an Indexed8 picture of width x height: the storage itself
    // becomes the bitmap's (a file's bytes are not copied). indices must hold at least
    // width x height bytes; any past them are dropped. Keeps the palette and its extent.
    void adoptIndices(int width, int height, UnsetBytes&& indices);

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::Indexed8;
    Palette palette_{};
    std::vector<std::uint8_t, UnsetStorage<std::uint8_t>> indices_;  // Indexed8 pixels
    std::vector<PackedColor, UnsetStorage<PackedColor>> colors_;     // TrueColor pixels
    PaletteExtent extent_;
};

// An Indexed8 picture's indices, row after row with nothing between them, into `indices` (which
// ends up width x height bytes long). Its storage is reused when large enough; otherwise the old
// storage is given back first and fresh storage taken (UnsetStorage: huge pages preferred, written
// once, never zero-filled first).
void CopyIndices(const Bitmap& picture, UnsetBytes& indices);

}  // namespace quarn
