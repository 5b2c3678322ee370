/*
 * Ties each picture format to its extensions, size cap, decoder and encoder through one constant
 * table, and moves pictures between files and Bitmaps by way of it. Reading finds the format's
 * row, loads the file under that row's cap and decodes the bytes, adding the file's name to some
 * errors. Writing encodes the whole picture in memory before the file is touched. The raw codec
 * also lives here: it takes a picture's dimensions from the file's size, and the file's size from
 * the picture's width.
 */
#include "formats/picture_codecs.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"
#include "formats/bmp_codec.h"
#include "formats/gif_codec.h"
#include "formats/jpeg_codec.h"
#include "formats/pcx_codec.h"
#include "formats/png_codec.h"
#include "formats/raw_format.h"
#include "io/file_io.h"

namespace quarn {

namespace {

// BMP and PCX: the largest 8-bit picture with every pixel in a run of its own (two bytes each),
// with room for the line ends, the headers and the palette.
constexpr std::int64_t kMaxRunLengthFileBytes = 2 * kMaxPicturePixels + 4 * 1024 * 1024;
// The compressed formats: far more than any picture of the largest size needs.
constexpr std::int64_t kMaxCompressedFileBytes = 256LL * 1024 * 1024;
// The largest raw file in the size table.
constexpr std::int64_t kMaxRawFileBytes = 307200;

// PictureCodec holds only a span of its extensions, so these arrays own the storage and must live
// as long as the table.
constexpr std::array<const char*, 2> kRawExtensions{".kiv", ".raw"};
constexpr std::array<const char*, 1> kBmpExtensions{".bmp"};
constexpr std::array<const char*, 2> kJpegExtensions{".jpg", ".jpeg"};
constexpr std::array<const char*, 1> kGifExtensions{".gif"};
constexpr std::array<const char*, 1> kPngExtensions{".png"};
constexpr std::array<const char*, 1> kPcxExtensions{".pcx"};

// Rows must follow the order of PictureFormat, because CodecOf uses the enum value as the index:
// Gif has the value 3 and so takes the fourth row.
constexpr std::array<PictureCodec, 6> kCodecs{{
    {PictureFormat::Raw, "raw", kRawExtensions, kMaxRawFileBytes, false, &DecodeRaw, &EncodeRaw},
    {PictureFormat::Bmp, "BMP", kBmpExtensions, kMaxRunLengthFileBytes, true, &DecodeBmp,
     &EncodeBmp},
    {PictureFormat::Jpeg, "JPEG", kJpegExtensions, kMaxCompressedFileBytes, false, &DecodeJpeg,
     &EncodeJpeg},
    {PictureFormat::Gif, "GIF", kGifExtensions, kMaxCompressedFileBytes, false, &DecodeGif,
     &EncodeGif},
    {PictureFormat::Png, "PNG", kPngExtensions, kMaxCompressedFileBytes, false, &DecodePng,
     &EncodePng},
    {PictureFormat::Pcx, "PCX", kPcxExtensions, kMaxRunLengthFileBytes, true, &DecodePcx,
     &EncodePcx},
}};

}  // namespace

std::span<const PictureCodec> PictureCodecs() {
    return kCodecs;
}

const PictureCodec& CodecOf(PictureFormat format) {
    return kCodecs[static_cast<std::size_t>(format)];
}

// No extension here is the ending of another, so the search order cannot change the result:
// "A.JPEG" fails on ".jpg" and then matches ".jpeg".
std::optional<PictureFormat> FormatOfExtension(const std::string& fileName) {
    for (const PictureCodec& codec : kCodecs) {
        for (const char* extension : codec.extensions) {
            if (EndsWithNoCase(fileName, extension)) return codec.format;
        }
    }
    return std::nullopt;
}

namespace {

// Decodes a file's bytes; a failure names the file where the codec's own message does not.
Bitmap DecodeFileBytes(const PictureCodec& codec, std::span<const std::uint8_t> bytes,
                       const std::string& path) {
    try {
        return codec.decode(bytes);
    } catch (const EditorError& e) {
        // The bare throw passes the same error on, kind included. A PCX file cut short gets the
        // file's name put before its message, while a PCX of an unsupported kind is refused and
        // keeps its message as it is.
        if (!codec.namesFileInErrors || e.kind() == ErrorKind::Refused) throw;
        throw EditorError(Substitute("Cannot read \"%1\": %2", {DisplayName(path), e.message()}));
    }
}

}  // namespace

Bitmap ReadPictureFile(const std::string& path, PictureFormat format) {
    const PictureCodec& codec = CodecOf(format);
    // Outside the try in DecodeFileBytes, so an error from the reading itself is never given the
    // name prefix.
    const UnsetBytes bytes = ReadFileBytes(path, codec.maxFileBytes);
    return DecodeFileBytes(codec, bytes, path);
}

void WritePictureFile(const std::string& path, PictureFormat format, const Bitmap& picture,
                      Durability durability) {
    // If encoding throws, the write is not reached and an existing file stays as it was.
    const std::vector<std::uint8_t> bytes = CodecOf(format).encode(picture);
    WriteFileAtomically(path, bytes.data(), bytes.size(), durability);
}

Bitmap DecodeRaw(std::span<const std::uint8_t> bytes) {
    const RawDimensions dims = DimensionsForSize(static_cast<std::int64_t>(bytes.size()));
    // A width of 0 marks a file size that is not in the table.
    if (dims.width == 0) throw EditorError("Invalid file size.");
    Bitmap picture(dims.width, dims.height, PixelFormat::Indexed8);
    for (int y = 0; y < dims.height; ++y) {
        std::memcpy(picture.indexRow(y), bytes.data() + static_cast<std::size_t>(y) * dims.width,
                    static_cast<std::size_t>(dims.width));
    }
    return picture;
}

std::vector<std::uint8_t> EncodeRaw(const Bitmap& picture) {
    const int size = SizeForWidth(picture.width());
    if (size == 0) {
        throw EditorError(
            Substitute("A raw picture must be %1 pixels wide; this picture is %2 "
                       "pixels wide. Nothing was saved.",
                       {RawWidthsText(), picture.width()}));
    }
    // Unlike EncodePcx, this does not reduce a TrueColor picture to a palette.
    if (!picture.isIndexed())
        throw EditorError(
            "A raw picture holds palette indices: this picture has none. Nothing was saved.");
    // Starts as zeros at the full table size, so a picture with too few rows still gives a length
    // DecodeRaw can recognise.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size), 0);
    const int rows = std::min(picture.height(), size / picture.width());
    for (int y = 0; y < rows; ++y) {
        std::memcpy(out.data() + static_cast<std::size_t>(y) * picture.width(), picture.indexRow(y),
                    static_cast<std::size_t>(picture.width()));
    }
    return out;
}

}  // namespace quarn
