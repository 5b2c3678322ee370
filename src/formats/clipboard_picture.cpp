#include "formats/clipboard_picture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "formats/to_indexed.h"
#include "core/errors.h"
#include "core/picture_limits.h"
#include "formats/qimage_bridge.h"

namespace quarn {

namespace {

constexpr std::array<char, 8> kMagic{'Q', 'K', 'I', 'V', 'P', 'I', 'C', '1'};
constexpr std::size_t kHeaderBytes = kMagic.size() + 4 + 4;
constexpr std::size_t kPaletteBytes = 768;

void PutUint32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t Uint32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

EditorError NotAPicture(const char* why) {
    return EditorError(QStringLiteral("The picture on the clipboard cannot be read: %1.")
                           .arg(QString::fromLatin1(why)));
}

}  // namespace

std::vector<std::uint8_t> EncodeClipboardPicture(const Bitmap& indexed) {
    if (!indexed.isIndexed())
        throw std::invalid_argument("EncodeClipboardPicture takes an 8-bit indexed picture");
    const Bitmap& picture = indexed;
    const std::size_t pixels =
        static_cast<std::size_t>(picture.width()) * static_cast<std::size_t>(picture.height());
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes + kPaletteBytes + pixels);
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    PutUint32(out, static_cast<std::uint32_t>(picture.width()));
    PutUint32(out, static_cast<std::uint32_t>(picture.height()));
    for (PackedColor c : picture.palette()) {
        out.push_back(static_cast<std::uint8_t>(RedOf(c)));
        out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
        out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
    }
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.indexRow(y);
        out.insert(out.end(), row, row + picture.width());
    }
    return out;
}

Bitmap DecodeClipboardPicture(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes + kPaletteBytes) throw NotAPicture("it is cut short");
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        throw NotAPicture("it is not a picture of this editor");
    const std::int64_t width = Uint32At(bytes, kMagic.size());
    const std::int64_t height = Uint32At(bytes, kMagic.size() + 4);
    CheckPictureSize(width, height);
    if (width == 0 || height == 0) throw NotAPicture("it holds no picture");
    const std::size_t pixels = static_cast<std::size_t>(width * height);
    const std::size_t expected = kHeaderBytes + kPaletteBytes + pixels;
    if (bytes.size() < expected) throw NotAPicture("it is cut short");
    if (bytes.size() > expected) throw NotAPicture("it holds more than its picture");

    Palette palette{};
    const std::uint8_t* from = bytes.data() + kHeaderBytes;
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = PackColor(from[3 * i], from[3 * i + 1], from[3 * i + 2]);

    Bitmap picture;
    picture.reshape(static_cast<int>(width), static_cast<int>(height), PixelFormat::Indexed8);
    picture.setPalette(palette);
    const std::uint8_t* indices = from + kPaletteBytes;
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(picture.indexRow(y), indices + static_cast<std::size_t>(y) * width,
                    static_cast<std::size_t>(width));
    return picture;
}

QImage ClipboardImageOf(const Bitmap& picture) {
    return ImageOf(picture);
}

Bitmap PictureFromClipboardImage(const QImage& image) {
    if (image.isNull()) throw EditorError(QStringLiteral("The clipboard holds an empty picture."));
    CheckPictureSize(image.width(), image.height());
    if (image.format() == QImage::Format_Indexed8) return IndexedPictureOf(image);
    return ToIndexed(TrueColorPictureOf(image));
}

}  // namespace quarn
