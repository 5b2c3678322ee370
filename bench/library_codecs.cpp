/*
 * Runs libpng, libjpeg and giflib directly on memory buffers, so that our codecs can be timed
 * against them. Each call sets up its own library state and tears it down before returning, and
 * nothing is shared between calls. The libpng and giflib calls report failure through an empty
 * vector or false. The libjpeg pair exchanges tightly packed RGB rows, three bytes a pixel, which
 * RgbSamplesOf makes from a picture.
 */
#include "library_codecs.h"

#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs stdio's FILE declared before it.
#include <jpeglib.h>

namespace quarn {

std::vector<std::uint8_t> LibpngWriteIndexed(const Bitmap& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width());
    image.height = static_cast<png_uint_32>(picture.height());
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 256;
    std::vector<std::uint8_t> colourMap;
    // Three bytes an entry in the order red, green, blue, as the format above declares: 256
    // entries make 768 bytes.
    for (PackedColor c : picture.palette())
        colourMap.insert(colourMap.end(), {static_cast<std::uint8_t>(RedOf(c)),
                                           static_cast<std::uint8_t>(GreenOf(c)),
                                           static_cast<std::uint8_t>(BlueOf(c))});
    // Rows follow one another without padding: the default stride of 0 fits.
    png_alloc_size_t size = 0;
    // A first pass without a buffer only works out the size, so the real write below has exactly
    // the room it needs.
    if (!png_image_write_get_memory_size(image, size, 0, picture.indexRow(0), 0, colourMap.data()))
        return {};
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.indexRow(0), 0,
                                   colourMap.data()))
        return {};
    bytes.resize(size);
    return bytes;
}

bool LibpngReadIndexed(std::span<const std::uint8_t> png, std::vector<std::uint8_t>& indices,
                       std::vector<std::uint8_t>& colourMap) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    // Set after the header is read, because that read fills in the file's own format. The two size
    // macros below depend on it: 640 x 480 gives 307,200 index bytes.
    image.format = PNG_FORMAT_RGB_COLORMAP;
    indices.resize(PNG_IMAGE_SIZE(image));
    colourMap.resize(PNG_IMAGE_COLORMAP_SIZE(image));
    const bool read =
        png_image_finish_read(&image, nullptr, indices.data(), 0, colourMap.data()) != 0;
    png_image_free(&image);
    return read;
}

std::vector<std::uint8_t> RgbSamplesOf(const Bitmap& picture) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(3 * static_cast<std::size_t>(picture.width()) *
                static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const PackedColor c = picture.colorAt(x, y);
            rgb.insert(rgb.end(),
                       {static_cast<std::uint8_t>(RedOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                        static_cast<std::uint8_t>(BlueOf(c))});
        }
    return rgb;
}

// libjpeg's own error handler ends the program: the yardsticks only see bytes of our own making.
std::vector<std::uint8_t> LibjpegWriteRgb(const std::vector<std::uint8_t>& rgb, int width,
                                          int height, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error handler must be in place before the create call, which can already report through
    // it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // With a null pointer and size 0 libjpeg allocates the buffer itself and it becomes ours to
    // free. Both variables are settled only once jpeg_finish_compress has run.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that comes first; they also reset the
    // quality, so that comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes a non-const row but only reads it. At width 640, row 2 starts at byte
        // 3840.
        auto* row = const_cast<JSAMPROW>(rgb.data() +
                                         3 * static_cast<std::size_t>(width) * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

std::vector<std::uint8_t> LibjpegReadRgb(std::span<const std::uint8_t> jpeg) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // Reading the header picks a default output space, so the choice follows it; output_width and
    // output_height are valid only after the start call.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(info.output_width);
    std::vector<std::uint8_t> rgb(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return rgb;
}

namespace {

// A read position over borrowed bytes; it must outlive the giflib handle that points to it.
struct GifMemory {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

extern "C" int ReadGifMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* memory = static_cast<GifMemory*>(gif->UserData);
    const std::size_t left = memory->bytes.size() - memory->at;
    // Near the end fewer bytes are given than asked: with 10 left and 20 wanted it returns 10,
    // which giflib takes as a failed read.
    const std::size_t n = std::min(left, static_cast<std::size_t>(count));
    std::memcpy(out, memory->bytes.data() + memory->at, n);
    memory->at += n;
    return static_cast<int>(n);
}

}  // namespace

bool GiflibReadAll(std::span<const std::uint8_t> gif) {
    GifMemory memory{gif};
    int error = 0;
    GifFileType* file = DGifOpen(&memory, ReadGifMemory, &error);
    if (file == nullptr) return false;
    // The result is kept before closing, since closing frees the handle and the images read into
    // it, after a failed read too.
    const bool read = DGifSlurp(file) == GIF_OK;
    DGifCloseFile(file, &error);
    return read;
}

}  // namespace quarn
