#include "formats/to_indexed.h"

#include <QImage>

#include <cstring>
#include <unordered_map>
#include "formats/qimage_bridge.h"

namespace quarn {

namespace {

constexpr PackedColor kColourBits = 0xFFFFFF;

// The exact palette and indices, or false once a 257th colour turns up.
bool IndexExactly(const Bitmap& picture, Bitmap& indexed) {
    std::unordered_map<PackedColor, std::uint8_t> indexOf;
    indexOf.reserve(512);
    Palette palette{};
    indexed.reshape(picture.width(), picture.height(), PixelFormat::Indexed8);
    PackedColor last = 0;
    std::uint8_t lastIndex = 0;
    bool haveLast = false;
    for (int y = 0; y < picture.height(); ++y) {
        const PackedColor* from = picture.colorRow(y);
        std::uint8_t* to = indexed.indexRow(y);
        for (int x = 0; x < picture.width(); ++x) {
            const PackedColor colour = from[x] & kColourBits;
            if (!haveLast || colour != last) {
                auto [at, added] =
                    indexOf.try_emplace(colour, static_cast<std::uint8_t>(indexOf.size()));
                if (added) {
                    if (indexOf.size() > 256) return false;
                    palette[at->second] = colour;
                }
                last = colour;
                lastIndex = at->second;
                haveLast = true;
            }
            to[x] = lastIndex;
        }
    }
    indexed.setPalette(palette);
    return true;
}

Bitmap ReduceWithQt(const Bitmap& picture) {
    return IndexedPictureOf(ImageOf(picture).convertToFormat(QImage::Format_Indexed8));
}

}  // namespace

Bitmap ToIndexed(const Bitmap& picture) {
    if (picture.isIndexed()) return picture;
    Bitmap indexed;
    if (IndexExactly(picture, indexed)) return indexed;
    return ReduceWithQt(picture);
}

}  // namespace quarn
