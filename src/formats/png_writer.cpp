#include "formats/png_writer.h"

#include <libdeflate.h>

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "core/unset_storage.h"

namespace quarn {

namespace {

// libdeflate's level 6: its zlib stream of a game picture is a little smaller than zlib's at its
// default level 6 (what libpng and Pillow write), at a fraction of the time. The levels below it
// save little more time and cost several per cent of size on pictures of runs.
constexpr int kCompressionLevel = 6;

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkFrameBytes = 12;  // length, type, CRC
constexpr std::uint8_t kColourTypePalette = 3;
constexpr std::uint8_t kFilterNone = 0;

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// One compressor a thread, made once: its tables cost more to set up than a small picture costs
// to compress, and a batch's worker threads each write many pictures.
libdeflate_compressor& Compressor() {
    thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor;
    if (!compressor) {
        compressor.reset(libdeflate_alloc_compressor(kCompressionLevel));
        if (!compressor) throw std::bad_alloc();
    }
    return *compressor;
}

void PutBigEndian32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// Writes a chunk's length and type at `at`, its data (already in place after them) and its CRC,
// which covers the type and the data.
void FinishChunk(std::uint8_t* at, const char type[4], std::size_t dataBytes) {
    PutBigEndian32(at, static_cast<std::uint32_t>(dataBytes));
    std::memcpy(at + 4, type, 4);
    PutBigEndian32(at + 8 + dataBytes, libdeflate_crc32(0, at + 4, 4 + dataBytes));
}

void AppendChunk(std::vector<std::uint8_t>& out, const char type[4], const std::uint8_t* data,
                 std::size_t dataBytes) {
    const std::size_t at = out.size();
    out.resize(at + kChunkFrameBytes + dataBytes);
    if (dataBytes > 0) std::memcpy(&out[at + 8], data, dataBytes);
    FinishChunk(&out[at], type, dataBytes);
}

// The picture's rows as PNG's image data before compression: each row a filter byte (none) and
// its indices packed at `bits` a pixel, the first pixel in the high bits, the last byte's unused
// bits zero.
UnsetBytes FilteredRows(const Bitmap& picture, int bits) {
    const std::size_t width = static_cast<std::size_t>(picture.width());
    const std::size_t rowBytes = (width * static_cast<std::size_t>(bits) + 7) / 8;
    UnsetBytes rows((1 + rowBytes) * static_cast<std::size_t>(picture.height()));
    std::uint8_t* to = rows.data();
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* from = picture.indexRow(y);
        *to++ = kFilterNone;
        if (bits == 8) {
            std::memcpy(to, from, width);
        } else {
            std::memset(to, 0, rowBytes);
            const int perByte = 8 / bits;
            for (std::size_t x = 0; x < width; ++x) {
                const int shift = 8 - bits * (1 + static_cast<int>(x % perByte));
                to[x / perByte] |= static_cast<std::uint8_t>(from[x] << shift);
            }
        }
        to += rowBytes;
    }
    return rows;
}

}  // namespace

int PngBitsForEntries(int entries) {
    if (entries <= 2) return 1;
    if (entries <= 4) return 2;
    if (entries <= 16) return 4;
    return 8;
}

std::vector<std::uint8_t> PngAlphaTableOf(const PaletteExtent& extent, int entries) {
    std::vector<std::uint8_t> table(extent.alpha.begin(), extent.alpha.end());
    const int index = extent.transparentIndex;
    if (index >= 0 && index < entries) {
        if (static_cast<int>(table.size()) <= index)
            table.resize(static_cast<std::size_t>(index) + 1, 255);
        table[static_cast<std::size_t>(index)] = 0;
    }
    if (static_cast<int>(table.size()) > entries) table.resize(static_cast<std::size_t>(entries));
    return table;
}

std::vector<std::uint8_t> EncodeIndexedPng(const Bitmap& picture) {
    if (!picture.isIndexed() || picture.isEmpty())
        throw std::invalid_argument("EncodeIndexedPng takes a non-empty 8-bit indexed picture");
    const int entries = EntriesToWrite(picture, picture.paletteExtent());
    const int bits = PngBitsForEntries(entries);
    const std::vector<std::uint8_t> alpha = PngAlphaTableOf(picture.paletteExtent(), entries);
    const UnsetBytes rows = FilteredRows(picture, bits);
    libdeflate_compressor& compressor = Compressor();
    const std::size_t bound = libdeflate_zlib_compress_bound(&compressor, rows.size());

    std::vector<std::uint8_t> out;
    out.reserve(sizeof kSignature + 4 * kChunkFrameBytes + 13 + 3 * 256 + alpha.size() + bound +
                kChunkFrameBytes);
    out.assign(std::begin(kSignature), std::end(kSignature));

    std::uint8_t header[13];
    PutBigEndian32(header, static_cast<std::uint32_t>(picture.width()));
    PutBigEndian32(header + 4, static_cast<std::uint32_t>(picture.height()));
    header[8] = static_cast<std::uint8_t>(bits);
    header[9] = kColourTypePalette;
    header[10] = 0;  // deflate
    header[11] = 0;  // adaptive filtering, each row naming its filter
    header[12] = 0;  // not interlaced
    AppendChunk(out, "IHDR", header, sizeof header);

    std::uint8_t colours[3 * 256];
    for (int i = 0; i < entries; ++i) {
        const PackedColor c = picture.palette()[static_cast<std::size_t>(i)];
        colours[3 * i] = static_cast<std::uint8_t>(RedOf(c));
        colours[3 * i + 1] = static_cast<std::uint8_t>(GreenOf(c));
        colours[3 * i + 2] = static_cast<std::uint8_t>(BlueOf(c));
    }
    AppendChunk(out, "PLTE", colours, 3 * static_cast<std::size_t>(entries));
    if (!alpha.empty()) AppendChunk(out, "tRNS", alpha.data(), alpha.size());

    // The image data are compressed straight into their chunk.
    const std::size_t idat = out.size();
    out.resize(idat + kChunkFrameBytes + bound);
    const std::size_t packed =
        libdeflate_zlib_compress(&compressor, rows.data(), rows.size(), &out[idat + 8], bound);
    if (packed == 0) throw std::logic_error("libdeflate's bound did not hold the image data");
    FinishChunk(&out[idat], "IDAT", packed);
    out.resize(idat + kChunkFrameBytes + packed);

    AppendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace quarn
