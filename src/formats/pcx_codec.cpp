#include "formats/pcx_codec.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"
#include "core/errors.h"
#include "core/palette_bytes.h"
#include "core/picture_limits.h"
#include "formats/to_indexed.h"

namespace quarn {

namespace {

constexpr std::int64_t kHeaderSize = 128;
constexpr std::int64_t kPaletteTrailerSize = 769;  // a byte 12, then 256 x red, green, blue
constexpr std::uint8_t kManufacturer = 10;
constexpr std::uint8_t kRunLengthEncoding = 1;
constexpr std::uint8_t kPaletteMarker = 12;
constexpr int kLongestRun = 63;

// The refusal of a kind this reader does not take names neither the file nor the reason.
EditorError NotValid() {
    return EditorError("Bitmap image is not valid", ErrorKind::Refused);
}
constexpr char kEndsEarly[] = "The PCX file ends before its picture data.";

// Decodes the run-length stream of one scan line after another: a byte of the form 11xxxxxx
// repeats the next byte xxxxxx times, any other byte stands for itself. Runs may go on into the
// next line, as some writers let them.
class RunDecoder {
public:
    RunDecoder(const std::uint8_t* begin, const std::uint8_t* end) : p_(begin), end_(end) {}

    void fill(std::uint8_t* line, std::int64_t length) {
        std::int64_t done = 0;
        const std::uint8_t* p = p_;
        while (done < length) {
            if (pending_ > 0) {
                const std::int64_t n = std::min<std::int64_t>(pending_, length - done);
                std::memset(line + done, value_, static_cast<std::size_t>(n));
                done += n;
                pending_ -= static_cast<int>(n);
                continue;
            }
            if (p == end_) throw EditorError(kEndsEarly);
            const std::uint8_t b = *p++;
            if ((b & 0xC0) != 0xC0) {
                line[done++] = b;  // the common case in varied pictures: a byte standing for itself
                continue;
            }
            if (p == end_) throw EditorError(kEndsEarly);
            value_ = *p++;
            const int count = b & 0x3F;
            const std::int64_t n = std::min<std::int64_t>(count, length - done);
            if (n == 1)
                line[done] = value_;
            else
                std::memset(line + done, value_, static_cast<std::size_t>(n));
            done += n;
            pending_ = count - static_cast<int>(n);  // the rest runs on into the next line
        }
        p_ = p;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    int pending_ = 0;
    std::uint8_t value_ = 0;
};

Bitmap DecodeIndexed8(std::span<const std::uint8_t> bytes, int width, int height,
                      std::int64_t bytesPerLine) {
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    if (size < kHeaderSize + kPaletteTrailerSize ||
        bytes[static_cast<std::size_t>(size - kPaletteTrailerSize)] != kPaletteMarker)
        throw NotValid();
    const std::uint8_t* data = bytes.data() + kHeaderSize;
    const std::uint8_t* dataEnd = bytes.data() + size - kPaletteTrailerSize;
    // Every two bytes of data give at most 63 pixels: refuse a file far too short before decoding.
    if ((dataEnd - data) * kLongestRun < bytesPerLine * height) throw EditorError(kEndsEarly);

    Bitmap picture;
    picture.reshape(width, height, PixelFormat::Indexed8);
    picture.setPalette(PaletteFromRgbBytes(bytes.last(kPaletteRgbBytes)));

    RunDecoder runs(data, dataEnd);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine));
    for (int y = 0; y < height; ++y) {
        runs.fill(line.data(), bytesPerLine);
        std::memcpy(picture.indexRow(y), line.data(), static_cast<std::size_t>(width));
    }
    return picture;
}

// Four planes of one bit: plane p gives bit p of each pixel's index into the header's 16 colours.
Bitmap DecodePlanar16(std::span<const std::uint8_t> bytes, int width, int height,
                      std::int64_t bytesPerLine) {
    const std::uint8_t* data = bytes.data() + kHeaderSize;
    const std::uint8_t* dataEnd = bytes.data() + bytes.size();
    const std::int64_t lineBytes = bytesPerLine * 4;
    if ((dataEnd - data) * kLongestRun < lineBytes * height) throw EditorError(kEndsEarly);

    Bitmap picture;
    picture.reshape(width, height, PixelFormat::Indexed8);
    Palette palette{};
    const std::uint8_t* ega = bytes.data() + 16;
    for (std::size_t i = 0; i < 16; ++i)
        palette[i] = PackColor(ega[i * 3], ega[i * 3 + 1], ega[i * 3 + 2]);
    picture.setPalette(palette);

    RunDecoder runs(data, dataEnd);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineBytes));
    for (int y = 0; y < height; ++y) {
        runs.fill(line.data(), lineBytes);
        std::uint8_t* row = picture.indexRow(y);
        for (int x = 0; x < width; ++x) {
            const std::int64_t byte = x / 8;
            const int bit = 7 - x % 8;
            int index = 0;
            for (int plane = 0; plane < 4; ++plane)
                index |= ((line[static_cast<std::size_t>(plane * bytesPerLine + byte)] >> bit) & 1)
                         << plane;
            row[x] = static_cast<std::uint8_t>(index);
        }
    }
    return picture;
}

// One scan line as runs: at most 63 equal bytes a run, and a byte of the form 11xxxxxx always as
// a run, even of one, so that it is not taken for a count.
std::uint8_t* EncodeLine(const std::uint8_t* line, std::int64_t length, std::uint8_t* out) {
    std::int64_t i = 0;
    while (i < length) {
        const std::uint8_t value = line[i];
        std::int64_t run = 1;
        while (i + run < length && run < kLongestRun && line[i + run] == value) ++run;
        if (run > 1 || (value & 0xC0) == 0xC0) *out++ = static_cast<std::uint8_t>(0xC0 | run);
        *out++ = value;
        i += run;
    }
    return out;
}

}  // namespace

Bitmap DecodePcx(std::span<const std::uint8_t> bytes) {
    if (static_cast<std::int64_t>(bytes.size()) < kHeaderSize || bytes[0] != kManufacturer ||
        bytes[2] != kRunLengthEncoding)
        throw NotValid();
    const int bitsPerPixel = bytes[3];
    const int planes = bytes[65];
    const std::int64_t xMin = ReadLe16(bytes, 4), yMin = ReadLe16(bytes, 6);
    const std::int64_t xMax = ReadLe16(bytes, 8), yMax = ReadLe16(bytes, 10);
    const std::int64_t bytesPerLine = ReadLe16(bytes, 66);
    const bool indexed8 = bitsPerPixel == 8 && planes == 1;
    const bool planar16 = bitsPerPixel == 1 && planes == 4;
    if ((!indexed8 && !planar16) || xMax < xMin || yMax < yMin) throw NotValid();
    const std::int64_t width = xMax - xMin + 1;
    const std::int64_t height = yMax - yMin + 1;
    // A line shorter than the picture's width cannot hold its pixels.
    const std::int64_t lineNeeded = indexed8 ? width : (width + 7) / 8;
    if (bytesPerLine < lineNeeded) throw NotValid();
    CheckPictureSize(width, height);

    if (indexed8)
        return DecodeIndexed8(bytes, static_cast<int>(width), static_cast<int>(height),
                              bytesPerLine);
    return DecodePlanar16(bytes, static_cast<int>(width), static_cast<int>(height), bytesPerLine);
}

std::vector<std::uint8_t> EncodePcx(const Bitmap& picture) {
    if (picture.isEmpty()) throw EditorError("An empty picture cannot be written as PCX.");
    if (!picture.isIndexed()) return EncodePcx(ToIndexed(picture));
    const std::int64_t width = picture.width();
    const std::int64_t height = picture.height();
    if (width > 65535 || height > 65535)
        throw EditorError("The picture is too large for a PCX file.");
    const std::int64_t bytesPerLine = (width + 1) / 2 * 2;  // always even

    // At worst every byte becomes a run of one: two bytes each.
    std::vector<std::uint8_t> out(
        static_cast<std::size_t>(kHeaderSize + 2 * bytesPerLine * height + kPaletteTrailerSize), 0);
    std::uint8_t* h = out.data();
    h[0] = kManufacturer;
    h[1] = 5;  // version with the 256-colour palette
    h[2] = kRunLengthEncoding;
    h[3] = 8;
    WriteLe16(out, 8, static_cast<std::uint32_t>(width - 1));
    WriteLe16(out, 10, static_cast<std::uint32_t>(height - 1));
    WriteLe16(out, 12, 72);
    WriteLe16(out, 14, 72);
    h[65] = 1;
    WriteLe16(out, 66, static_cast<std::uint32_t>(bytesPerLine));
    WriteLe16(out, 68, 1);  // colour palette

    std::uint8_t* end = out.data() + kHeaderSize;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine), 0);
    for (int y = 0; y < height; ++y) {
        std::memcpy(line.data(), picture.indexRow(y), static_cast<std::size_t>(width));
        end = EncodeLine(line.data(), bytesPerLine, end);
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
    out.push_back(kPaletteMarker);
    const std::size_t tableAt = out.size();
    out.resize(tableAt + kPaletteRgbBytes);
    PaletteToRgbBytes(picture.palette(), std::span(out).subspan(tableAt));
    return out;
}

}  // namespace quarn
