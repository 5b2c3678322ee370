/*
 * Packs an indexed picture into one flat block of bytes and unpacks it again, so that indices and
 * palette survive a copy and paste unchanged. Both directions derive their offsets from the same
 * constants, so a change to the layout must reach both. The decoder trusts no length until it has
 * compared the header's sizes with the block's own size, and it builds the bitmap last.
 */
#include "formats/clipboard_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "core/byte_order.h"
#include "core/errors.h"
#include "core/palette_bytes.h"
#include "core/picture_limits.h"
#include "core/text.h"

namespace quarn {

namespace {

constexpr std::array<char, 8> kMagic{'Q', 'K', 'I', 'V', 'P', 'I', 'C', '1'};
// 8 + 4 + 4 = 16 bytes, so the palette starts at offset 16 and the indices at 16 + 768 = 784.
constexpr std::size_t kHeaderBytes = kMagic.size() + 4 + 4;
constexpr std::size_t kPaletteBytes = kPaletteRgbBytes;

EditorError NotAPicture(const char* why) {
    return EditorError(Substitute("The picture on the clipboard cannot be read: %1.", {why}));
}

}  // namespace

std::vector<std::uint8_t> EncodeClipboardPicture(const Bitmap& indexed) {
    if (!indexed.isIndexed())
        throw std::invalid_argument("EncodeClipboardPicture takes an 8-bit indexed picture");
    const Bitmap& picture = indexed;
    const std::size_t pixels =
        static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
    std::vector<std::uint8_t> out(kHeaderBytes + kPaletteBytes + pixels);
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    WriteLe32(out, kMagic.size(), static_cast<std::uint32_t>(picture.width()));
    WriteLe32(out, kMagic.size() + 4, static_cast<std::uint32_t>(picture.height()));
    PaletteToRgbBytes(picture.palette(), std::span(out).subspan(kHeaderBytes));
    std::uint8_t* indices = out.data() + kHeaderBytes + kPaletteBytes;
    for (int y = 0; y < picture.height(); ++y) {
        std::memcpy(indices + static_cast<std::size_t>(y) * picture.width(), picture.indexRow(y),
                    static_cast<std::size_t>(picture.width()));
    }
    return out;
}

Bitmap DecodeClipboardPicture(std::span<const std::uint8_t> bytes) {
    // Must come first: the magic, both sizes and the palette are read below without further length
    // checks.
    if (bytes.size() < kHeaderBytes + kPaletteBytes) throw NotAPicture("it is cut short");
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        throw NotAPicture("it is not a picture of this editor");
    // Held in 64 bits, so a stored size of 2^31 or more stays a large positive number for the size
    // check instead of turning negative.
    const std::int64_t width = ReadLe32(bytes, kMagic.size());
    const std::int64_t height = ReadLe32(bytes, kMagic.size() + 4);
    CheckPictureSize(width, height);
    if (width == 0 || height == 0) throw NotAPicture("it holds no picture");
    const std::size_t pixels = static_cast<std::size_t>(width * height);
    // The length must match exactly: a 3 x 2 picture needs 784 + 6 = 790 bytes, and 789 or 791 are
    // both refused.
    const std::size_t expected = kHeaderBytes + kPaletteBytes + pixels;
    if (bytes.size() < expected) throw NotAPicture("it is cut short");
    if (bytes.size() > expected) throw NotAPicture("it holds more than its picture");

    Bitmap picture;
    picture.reshape(static_cast<int>(width), static_cast<int>(height), PixelFormat::Indexed8);
    picture.setPalette(PaletteFromRgbBytes(bytes.subspan(kHeaderBytes)));
    const std::uint8_t* indices = bytes.data() + kHeaderBytes + kPaletteBytes;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.indexRow(y), indices + static_cast<std::size_t>(y) * width,
                    static_cast<std::size_t>(width));
    return picture;
}

}  // namespace quarn
