#pragma once

// Small canvases for the canvas tests, and their pixels drawn as text.

#include <string>
#include <vector>

#include "raster/canvas.h"

namespace quarn {

constexpr PackedColor kRed = PackColor(255, 0, 0);
constexpr PackedColor kGreen = PackColor(0, 255, 0);
constexpr PackedColor kBlue = PackColor(0, 0, 255);

// Entries 0 to 4 are white, black, red, green and blue; the rest are distinct dull colours far
// from those five.
inline Palette TestPalette() {
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, 128, 100);
    palette[0] = kWhite;
    palette[1] = kBlack;
    palette[2] = kRed;
    palette[3] = kGreen;
    palette[4] = kBlue;
    return palette;
}

// One character a pixel by its colour: . white, # black, r g b, ? anything else.
inline std::vector<std::string> Picture(const Bitmap& bitmap) {
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.width(); ++x) {
            switch (bitmap.colorAt(x, y)) {
                case kWhite:
                    row += '.';
                    break;
                case kBlack:
                    row += '#';
                    break;
                case kRed:
                    row += 'r';
                    break;
                case kGreen:
                    row += 'g';
                    break;
                case kBlue:
                    row += 'b';
                    break;
                default:
                    row += '?';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

inline Bitmap MakeBitmap(int width, int height, PixelFormat format, PackedColor background) {
    Bitmap bitmap(width, height, format);
    bitmap.setPalette(TestPalette());
    bitmap.fill(background);
    return bitmap;
}

// The bitmap sized like an expected picture.
inline Bitmap BitmapFor(const std::vector<std::string>& expected, PixelFormat format,
                        PackedColor background) {
    return MakeBitmap(static_cast<int>(expected.at(0).size()), static_cast<int>(expected.size()),
                      format, background);
}

inline const PixelFormat kFormats[] = {PixelFormat::Indexed8, PixelFormat::TrueColor};

inline const char* FormatName(PixelFormat format) {
    return format == PixelFormat::Indexed8 ? "Indexed8" : "TrueColor";
}

}  // namespace quarn
