#include "formats/bmp_codec.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "core/byte_order.h"
#include "core/errors.h"
#include "core/picture_limits.h"

namespace quarn {

namespace {

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::int64_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit sizes, 3-byte colours
constexpr std::int64_t kInfoHeaderSize = 40;

constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;

// The two refusals name neither the file nor the reason beyond these words.
EditorError Only8Bit() {
    return EditorError("Error! Only 8 bit", ErrorKind::Refused);
}
EditorError NotValid() {
    return EditorError("Bitmap image is not valid", ErrorKind::Refused);
}
constexpr char kEndsEarly[] = "The BMP file ends before its picture data.";

std::int32_t SignedLe32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int32_t>(ReadLe32(bytes, at));
}

// The header fields the reader needs, whatever the header's own layout.
struct BmpHeader {
    std::int64_t headerSize = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;  // rows in the file; topDown says their order
    bool topDown = false;
    std::uint32_t planes = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = kUncompressed;
    std::uint32_t colorsUsed = 0;
    std::int64_t bitsOffset = 0;
};

BmpHeader ReadHeader(std::span<const std::uint8_t> bytes) {
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    if (size < kFileHeaderSize + 4 || bytes[0] != 'B' || bytes[1] != 'M') throw NotValid();
    BmpHeader h;
    h.bitsOffset = ReadLe32(bytes, 10);
    h.headerSize = ReadLe32(bytes, kFileHeaderSize);
    if (h.headerSize < kCoreHeaderSize || (h.headerSize > kCoreHeaderSize && h.headerSize < 16))
        throw NotValid();
    if (kFileHeaderSize + h.headerSize > size) throw EditorError(kEndsEarly);

    if (h.headerSize == kCoreHeaderSize) {
        const auto info = bytes.subspan(kFileHeaderSize);
        h.width = ReadLe16(info, 4);
        h.height = ReadLe16(info, 6);
        h.planes = ReadLe16(info, 8);
        h.bitCount = ReadLe16(info, 10);
    } else {
        // The 40-byte layout; the short OS/2 v2 headers stop after any field, the rest being 0.
        std::array<std::uint8_t, kInfoHeaderSize> fields{};
        std::memcpy(fields.data(), bytes.data() + kFileHeaderSize,
                    static_cast<std::size_t>(std::min(h.headerSize, kInfoHeaderSize)));
        h.width = SignedLe32(fields, 4);
        h.height = SignedLe32(fields, 8);
        h.planes = ReadLe16(fields, 12);
        h.bitCount = ReadLe16(fields, 14);
        h.compression = ReadLe32(fields, 16);
        h.colorsUsed = ReadLe32(fields, 32);
    }
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;  // 64-bit: the most negative 32-bit height stays in range
    }
    return h;
}

// The colour table: entries of 3 bytes after the OS/2 1.x header, 4 after the others (blue,
// green, red, unused). Entries the file does not give stay black.
Palette ReadColorTable(std::span<const std::uint8_t> bytes, const BmpHeader& h, int& entries) {
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    const std::int64_t start = kFileHeaderSize + h.headerSize;
    const bool core = h.headerSize == kCoreHeaderSize;
    const std::int64_t entrySize = core ? 3 : 4;
    std::int64_t count = 256;
    if (core) {
        // The table's length is implied: as many entries as fit before the pixels, at most 256.
        if (h.bitsOffset > start) count = std::min<std::int64_t>(256, (h.bitsOffset - start) / 3);
    } else if (h.colorsUsed != 0) {
        count = std::min<std::int64_t>(256, h.colorsUsed);
    }
    if (start + count * entrySize > size) throw EditorError(kEndsEarly);
    entries = static_cast<int>(std::max<std::int64_t>(count, 1));
    Palette palette{};
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t* e = bytes.data() + start + i * entrySize;
        palette[static_cast<std::size_t>(i)] = PackColor(e[2], e[1], e[0]);
    }
    return palette;
}

// Row `fileRow` of the file (0 = the first stored) is picture row `y`.
int PictureRow(const BmpHeader& h, std::int64_t fileRow) {
    return static_cast<int>(h.topDown ? fileRow : h.height - 1 - fileRow);
}

// Uncompressed rows are padded to four bytes; the last row's padding may be missing, its pixels
// may not.
std::int64_t UncompressedStride(const BmpHeader& h) {
    return (h.width + 3) / 4 * 4;
}

void CheckUncompressedLength(std::span<const std::uint8_t> bytes, const BmpHeader& h) {
    const std::int64_t needed = h.bitsOffset + UncompressedStride(h) * (h.height - 1) + h.width;
    if (needed > static_cast<std::int64_t>(bytes.size())) throw EditorError(kEndsEarly);
}

// The data's length has been checked by CheckUncompressedLength.
void ReadUncompressed(std::span<const std::uint8_t> bytes, const BmpHeader& h, Bitmap& picture) {
    const std::int64_t stride = UncompressedStride(h);
    for (std::int64_t r = 0; r < h.height; ++r) {
        std::memcpy(picture.indexRow(PictureRow(h, r)), bytes.data() + h.bitsOffset + r * stride,
                    static_cast<std::size_t>(h.width));
    }
}

// RLE8: pairs (count, index) repeat an index; (0, 0) ends a line, (0, 1) ends the picture,
// (0, 2, dx, dy) moves ahead, (0, n) for n >= 3 gives n indices as they are, padded to an even
// length. Pixels the data skips keep index 0. Runs past the end of a row are clipped; moves past
// the last row end the picture.
//
// Walks the data and hands each run that lands in the picture to put(fileRow, x, from, count,
// repeat), already clipped to the row. Data that ends before the picture does throws, so a walk
// with a put that does nothing checks a file before its picture is allocated: a few bytes of
// (0, 1) are a whole valid picture, so the data's length alone says nothing.
template <typename Put>
void WalkRle8(std::span<const std::uint8_t> bytes, const BmpHeader& h, Put&& put) {
    const std::uint8_t* p = bytes.data() + h.bitsOffset;
    const std::uint8_t* const end = bytes.data() + bytes.size();
    const std::int64_t width = h.width;
    std::int64_t x = 0;
    std::int64_t row = 0;  // file row, 0 = bottom

    auto run = [&](const std::uint8_t* from, std::int64_t count, bool repeat) {
        const std::int64_t n = std::min(count, width - x);
        if (n <= 0) return;
        put(row, x, from, n, repeat);
        x += n;
    };

    while (row < h.height) {
        if (end - p < 2) throw EditorError(kEndsEarly);
        const std::uint8_t count = p[0];
        const std::uint8_t code = p[1];
        p += 2;
        if (count > 0) {
            run(&code, count, true);
        } else if (code == 0) {
            x = 0;
            ++row;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (end - p < 2) throw EditorError(kEndsEarly);
            x = std::min(width, x + p[0]);
            row += p[1];
            p += 2;
        } else {
            const std::int64_t padded = (code + 1) / 2 * 2;
            if (end - p < code) throw EditorError(kEndsEarly);
            run(p, code, false);
            p += std::min<std::int64_t>(padded, end - p);
        }
    }
}

void CheckRle8Length(std::span<const std::uint8_t> bytes, const BmpHeader& h) {
    WalkRle8(bytes, h, [](std::int64_t, std::int64_t, const std::uint8_t*, std::int64_t, bool) {});
}

void ReadRle8(std::span<const std::uint8_t> bytes, const BmpHeader& h, Bitmap& picture) {
    for (int y = 0; y < picture.height(); ++y) std::memset(picture.indexRow(y), 0, picture.width());
    WalkRle8(bytes, h,
             [&](std::int64_t fileRow, std::int64_t x, const std::uint8_t* from, std::int64_t n,
                 bool repeat) {
                 std::uint8_t* dest = picture.indexRow(PictureRow(h, fileRow)) + x;
                 if (repeat)
                     std::memset(dest, *from, static_cast<std::size_t>(n));
                 else
                     std::memcpy(dest, from, static_cast<std::size_t>(n));
             });
}

}  // namespace

Bitmap DecodeBmp(std::span<const std::uint8_t> bytes) {
    const BmpHeader h = ReadHeader(bytes);
    if (h.bitCount != 8) throw Only8Bit();
    if (h.planes != 1 || h.width <= 0 || h.height == 0) throw NotValid();
    if (h.compression != kUncompressed && h.compression != kRle8) throw NotValid();
    // Compressed rows always run from the bottom up.
    if (h.compression == kRle8 && h.topDown) throw NotValid();
    if (h.bitsOffset > static_cast<std::int64_t>(bytes.size())) throw EditorError(kEndsEarly);
    CheckPictureSize(h.width, h.height);

    int entries = 256;
    const Palette palette = ReadColorTable(bytes, h, entries);
    // The pixel data must hold the whole picture before the picture is allocated: a short file
    // that claims a large size is refused without reserving its memory.
    if (h.compression == kRle8)
        CheckRle8Length(bytes, h);
    else
        CheckUncompressedLength(bytes, h);
    Bitmap picture;
    picture.reshape(static_cast<int>(h.width), static_cast<int>(h.height), PixelFormat::Indexed8);
    picture.setPalette(palette);
    PaletteExtent extent;
    extent.count = entries;
    picture.setPaletteExtent(std::move(extent));
    if (h.compression == kRle8)
        ReadRle8(bytes, h, picture);
    else
        ReadUncompressed(bytes, h, picture);
    return picture;
}

std::vector<std::uint8_t> EncodeBmp(const Bitmap& picture) {
    const bool indexed = picture.isIndexed();
    const std::int64_t width = picture.width();
    const std::int64_t height = picture.height();
    const std::int64_t bytesPerPixel = indexed ? 1 : 3;
    const std::int64_t stride = (width * bytesPerPixel + 3) / 4 * 4;
    // A picture whose file had fewer colours, every index below their count, keeps that count.
    const int entries = indexed ? EntriesToWrite(picture, picture.paletteExtent()) : 0;
    const std::int64_t tableSize = std::int64_t{entries} * 4;
    const std::int64_t bitsOffset = kFileHeaderSize + kInfoHeaderSize + tableSize;
    const std::int64_t fileSize = bitsOffset + stride * height;
    if (fileSize > std::numeric_limits<std::uint32_t>::max())
        throw EditorError("The picture is too large for a BMP file.");

    std::vector<std::uint8_t> out(static_cast<std::size_t>(fileSize), 0);
    std::uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    WriteLe32(out, 2, static_cast<std::uint32_t>(fileSize));
    WriteLe32(out, 10, static_cast<std::uint32_t>(bitsOffset));
    const auto info = std::span(out).subspan(kFileHeaderSize);
    WriteLe32(info, 0, kInfoHeaderSize);
    WriteLe32(info, 4, static_cast<std::uint32_t>(width));
    WriteLe32(info, 8, static_cast<std::uint32_t>(height));  // positive: bottom-up
    WriteLe16(info, 12, 1);
    WriteLe16(info, 14, static_cast<std::uint32_t>(bytesPerPixel * 8));
    WriteLe32(info, 16, kUncompressed);
    WriteLe32(info, 20, static_cast<std::uint32_t>(stride * height));
    WriteLe32(info, 32, static_cast<std::uint32_t>(entries));

    if (indexed) {
        std::uint8_t* table = p + kFileHeaderSize + kInfoHeaderSize;
        for (std::size_t i = 0; i < static_cast<std::size_t>(entries); ++i) {
            const PackedColor c = picture.palette()[i];
            table[i * 4 + 0] = static_cast<std::uint8_t>(BlueOf(c));
            table[i * 4 + 1] = static_cast<std::uint8_t>(GreenOf(c));
            table[i * 4 + 2] = static_cast<std::uint8_t>(RedOf(c));
        }
    }
    for (std::int64_t r = 0; r < height; ++r) {
        std::uint8_t* dest = p + bitsOffset + r * stride;
        const int y = static_cast<int>(height - 1 - r);
        if (indexed) {
            std::memcpy(dest, picture.indexRow(y), static_cast<std::size_t>(width));
        } else {
            const PackedColor* colors = picture.colorRow(y);
            for (std::int64_t x = 0; x < width; ++x) {
                dest[x * 3 + 0] = static_cast<std::uint8_t>(BlueOf(colors[x]));
                dest[x * 3 + 1] = static_cast<std::uint8_t>(GreenOf(colors[x]));
                dest[x * 3 + 2] = static_cast<std::uint8_t>(RedOf(colors[x]));
            }
        }
    }
    return out;
}

}  // namespace quarn
