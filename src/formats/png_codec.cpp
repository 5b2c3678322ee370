#include "formats/png_codec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"
#include "formats/png_writer.h"

namespace quarn {

// libpng reports errors by a longjmp to the jump buffer set in the frame that called it. Every
// function below that sets it holds no C++ object with a destructor, so the jump skips no cleanup;
// its C++ caller releases libpng's state and throws EditorError with the message we kept.

namespace {

// Ancillary chunks (text, ICC profiles) larger than this are refused instead of allocated.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;

struct PngMessage {
    char text[256];
};

extern "C" void PngKeepMessageAndJump(png_structp png, png_const_charp message) {
    auto* kept = static_cast<PngMessage*>(png_get_error_ptr(png));
    std::snprintf(kept->text, sizeof kept->text, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

extern "C" void PngIgnoreWarning(png_structp, png_const_charp) {}

struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

extern "C" void PngReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->at) png_error(png, "the file ends before its picture data");
    std::memcpy(out, reader->data + reader->at, count);
    reader->at += count;
}

struct ReadJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngMessage message{};
    MemoryReader reader{};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool indexed = false;
    int passes = 1;
    Palette palette{};
    PaletteExtent extent;
};

// A palette PNG's tRNS as the picture keeps it: one fully transparent entry at the table's end
// with every entry before it opaque is the transparent index alone; any other table is kept whole
// (its first fully transparent entry is shown as the transparent index).
void TakeAlphaTable(PaletteExtent& extent, png_const_bytep alpha, int count) {
    if (alpha == nullptr || count <= 0) return;
    bool onlyLast = alpha[count - 1] == 0;
    for (int i = 0; i < count - 1 && onlyLast; ++i) onlyLast = alpha[i] == 255;
    for (int i = 0; i < count; ++i) {
        if (alpha[i] == 0) {
            extent.transparentIndex = i;
            break;
        }
    }
    if (!onlyLast) extent.alpha.assign(alpha, alpha + count);
}

// Reads the header and chooses the transformations. No object with a destructor: see above.
bool ReadHeader(ReadJob& job) {
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &job.reader, PngReadFromMemory);
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, info);
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &job.width, &job.height, &bitDepth, &colourType, nullptr, nullptr,
                 nullptr);
    job.indexed = colourType == PNG_COLOR_TYPE_PALETTE;
    if (job.indexed) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) & PNG_INFO_PLTE) {
            for (int i = 0; i < count && i < 256; ++i)
                job.palette[i] = PackColor(entries[i].red, entries[i].green, entries[i].blue);
            if (count >= 1 && count <= 256) job.extent.count = count;
        }
        png_bytep alpha = nullptr;
        int alphaCount = 0;
        if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) & PNG_INFO_tRNS)
            TakeAlphaTable(job.extent, alpha, std::min(alphaCount, 256));
        if (bitDepth < 8) png_set_packing(png);
    } else {
        // Grey of fewer than 8 bits to 8, tRNS to an alpha channel; 16 bits to 8; grey to RGB;
        // an opaque filler where there is no alpha, so every row is RGBA.
        png_set_expand(png);
        png_set_strip_16(png);
        if (!(colourType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
        if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    job.passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Reads every row into the picture (already of the header's size) and the rest of the file.
bool ReadRows(ReadJob& job, Bitmap& picture) {
    png_structp png = job.png;
    if (setjmp(png_jmpbuf(png))) return false;
    const int height = picture.height();
    for (int pass = 0; pass < job.passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            png_bytep row = job.indexed ? picture.indexRow(y)
                                        : reinterpret_cast<png_bytep>(picture.colorRow(y));
            png_read_row(png, row, nullptr);
        }
    }
    png_read_end(png, nullptr);
    return true;
}

// RGBA bytes, read in place into a TrueColor row, become packed colours composited onto black.
void CompositeOntoBlack(Bitmap& picture) {
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        PackedColor* row = picture.colorRow(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t rgba[4];
            std::memcpy(rgba, &row[x], 4);
            const int a = rgba[3];
            auto over = [a](int c) { return (c * a + 127) / 255; };
            row[x] = PackColor(over(rgba[0]), over(rgba[1]), over(rgba[2]));
        }
    }
}

// libpng allocates a chunk's declared length before it reads the chunk, so a few bytes claiming a
// gigabyte of text would cost a gigabyte. We hold the whole file: every chunk up to IEND must lie
// inside it before libpng sees any of it.
void CheckChunksLieInside(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kSignatureBytes = 8;
    constexpr std::size_t kChunkFrameBytes = 12;  // length, type, CRC
    std::size_t at = kSignatureBytes;
    while (at < bytes.size()) {
        if (bytes.size() - at < kChunkFrameBytes) break;  // libpng reports the cut itself
        const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (bytes[at + 1] << 16) |
                                     (bytes[at + 2] << 8) | bytes[at + 3];
        if (length > bytes.size() - at - kChunkFrameBytes)
            throw EditorError("The PNG file ends before its picture data.");
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) break;
        at += kChunkFrameBytes + length;
    }
}

std::string ReadMessage(const ReadJob& job) {
    return Substitute("The PNG picture cannot be read: %1.", {job.message.text});
}

struct MemoryWriter {
    std::vector<std::uint8_t>* out;
};

extern "C" void PngWriteToMemory(png_structp png, png_bytep data, png_size_t count) {
    auto* writer = static_cast<MemoryWriter*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        writer->out->insert(writer->out->end(), data, data + count);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    // Outside the handler: a jump out of a catch block would skip the exception's cleanup.
    if (failed) png_error(png, "out of memory");
}

extern "C" void PngFlushNothing(png_structp) {}

struct WriteJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngMessage message{};
    MemoryWriter writer{};
};

// rgbRow holds width * 3 bytes. No object with a destructor: see above.
bool WriteTrueColorRows(WriteJob& job, const Bitmap& picture, png_bytep rgbRow) {
    png_structp png = job.png;
    png_infop info = job.info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &job.writer, PngWriteToMemory, PngFlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
                 static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height(); ++y) {
        const PackedColor* colours = picture.colorRow(y);
        for (int x = 0; x < picture.width(); ++x) {
            rgbRow[3 * x] = static_cast<png_byte>(RedOf(colours[x]));
            rgbRow[3 * x + 1] = static_cast<png_byte>(GreenOf(colours[x]));
            rgbRow[3 * x + 2] = static_cast<png_byte>(BlueOf(colours[x]));
        }
        png_write_row(png, rgbRow);
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

Bitmap DecodePng(std::span<const std::uint8_t> bytes) {
    CheckChunksLieInside(bytes);
    ReadJob job;
    job.reader = {bytes.data(), bytes.size(), 0};
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.message, PngKeepMessageAndJump,
                                     PngIgnoreWarning);
    if (!job.png) throw std::bad_alloc();
    struct Release {
        ReadJob& job;
        ~Release() { png_destroy_read_struct(&job.png, job.info ? &job.info : nullptr, nullptr); }
    } release{job};
    job.info = png_create_info_struct(job.png);
    if (!job.info) throw std::bad_alloc();

    if (!ReadHeader(job)) throw EditorError(ReadMessage(job));
    CheckPictureSize(job.width, job.height);
    const png_size_t expectedRowBytes = static_cast<png_size_t>(job.width) * (job.indexed ? 1 : 4);
    if (png_get_rowbytes(job.png, job.info) != expectedRowBytes)
        throw EditorError("The PNG picture cannot be read: unexpected row size.");

    Bitmap picture;
    picture.reshape(static_cast<int>(job.width), static_cast<int>(job.height),
                    job.indexed ? PixelFormat::Indexed8 : PixelFormat::TrueColor);
    if (!ReadRows(job, picture)) throw EditorError(ReadMessage(job));
    if (job.indexed) {
        picture.setPalette(job.palette);
        picture.setPaletteExtent(job.extent);
    } else
        CompositeOntoBlack(picture);
    return picture;
}

std::vector<std::uint8_t> EncodePng(const Bitmap& picture) {
    if (picture.isEmpty()) throw EditorError("An empty picture cannot be written as PNG.");
    if (picture.isIndexed()) return EncodeIndexedPng(picture);
    std::vector<std::uint8_t> out;
    std::vector<png_byte> rgbRow(static_cast<std::size_t>(picture.width()) * 3);
    WriteJob job;
    job.writer = {&out};
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.message, PngKeepMessageAndJump,
                                      PngIgnoreWarning);
    if (!job.png) throw std::bad_alloc();
    struct Release {
        WriteJob& job;
        ~Release() { png_destroy_write_struct(&job.png, job.info ? &job.info : nullptr); }
    } release{job};
    job.info = png_create_info_struct(job.png);
    if (!job.info) throw std::bad_alloc();
    if (!WriteTrueColorRows(job, picture, rgbRow.data())) {
        throw EditorError(Substitute("The PNG picture cannot be written: %1.", {job.message.text}));
    }
    return out;
}

}  // namespace quarn
