#pragma once

// Pictures as the picture libraries themselves read them (libpng, giflib, libjpeg), every step
// from the file's bytes to colours done inside the library: the reference our readers are held
// against. Our readers go their own way through the same libraries (indices kept, palettes and
// interlacing handled by us), so a fault in that way shows as a difference here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/color.h"

namespace quarn {

// What a picture shows, row by row from the top.
struct LibraryPicture {
    int width = 0;
    int height = 0;
    std::vector<PackedColor> colours;

    PackedColor at(int x, int y) const {
        return colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }
};

// A PNG of any kind through libpng's own expansion to 8-bit RGB (palette, sub-byte depths, grey,
// 16-bit samples), its alpha dropped and no gamma applied; nothing when libpng refuses the file.
std::optional<LibraryPicture> LibpngColours(const std::string& path);

// The first image of a GIF as giflib's whole-file read (DGifSlurp, which de-interlaces) gives it,
// in its own rectangle, through its local colour table or else the global one (an index past the
// table shows black); nothing when giflib refuses the file or it holds no image.
std::optional<LibraryPicture> GiflibFirstImage(const std::string& path);

// A JPEG decoded by libjpeg straight to one grey byte a pixel; nothing when libjpeg refuses it.
struct LibraryGreys {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> greys;
};
std::optional<LibraryGreys> LibjpegGreys(const std::string& path);

}  // namespace quarn
