/*
 * Reads PNG, GIF and JPEG files through their libraries and hands back plain colours or greys, or
 * nothing on failure. For PNG and JPEG an outer function creates the library's structures, a
 * helper reads inside a setjmp frame, and the outer function destroys the structures whether the
 * helper succeeded or jumped out. The job structs live in the outer frame, so buffers filled
 * before a jump are still released normally. Giflib reports errors by return value and needs no
 * such split.
 */
#include "document/library_pictures.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

// After png.h, which must see setjmp first; jpeglib.h needs stdio's FILE declared before it.
#include <jpeglib.h>

namespace quarn {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The rows libpng fills, kept outside the frame that calls setjmp so that a jump leaves no
// object half-made.
struct PngJob {
    // The caller creates and destroys png and info. The pointers in rows lead into rgb, so rgb
    // must not be resized once they are set.
    png_structp png = nullptr;
    png_infop info = nullptr;
    LibraryPicture picture;
    std::vector<std::uint8_t> rgb;
    std::vector<png_bytep> rows;
};

bool ReadPng(std::FILE* file, PngJob& job) {
    // With libpng's default error handling, an error in a later call here returns to this point
    // with a non-zero value.
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_init_io(job.png, file);
    png_read_info(job.png, job.info);
    // The conversions have to be requested before png_read_update_info, which applies them to the
    // row size read below.
    png_set_expand(job.png);
    png_set_strip_16(job.png);
    png_set_strip_alpha(job.png);
    png_set_gray_to_rgb(job.png);
    png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    job.picture.width = static_cast<int>(png_get_image_width(job.png, job.info));
    job.picture.height = static_cast<int>(png_get_image_height(job.png, job.info));
    const std::size_t rowBytes = png_get_rowbytes(job.png, job.info);
    // Guards the three-bytes-a-pixel layout on which the caller's unpacking relies: a row 13
    // pixels wide must take 39 bytes.
    if (rowBytes != 3 * static_cast<std::size_t>(job.picture.width)) return false;
    job.rgb.resize(rowBytes * static_cast<std::size_t>(job.picture.height));
    for (int y = 0; y < job.picture.height; ++y)
        job.rows.push_back(job.rgb.data() + rowBytes * static_cast<std::size_t>(y));
    png_read_image(job.png, job.rows.data());
    // Reads on to the end of the file's chunks, so an error after the pixel data also refuses the
    // picture.
    png_read_end(job.png, nullptr);
    return true;
}

// The manager has to stay the first member: libjpeg knows only its address, and JumpOnJpegError
// casts that back to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Libjpeg requires error_exit not to return, and its default ends the process; the jump makes
// ReadJpeg return false instead.
extern "C" void JumpOnJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Silences warnings and trace messages. Warnings are not errors to libjpeg, so a file it can patch
// up still gives a picture.
extern "C" void KeepJpegQuiet(j_common_ptr, int) {}

struct JpegJob {
    jpeg_decompress_struct info{};
    JpegError error{};
    LibraryGreys greys;
};

bool ReadJpeg(std::FILE* file, JpegJob& job) {
    if (setjmp(job.error.jump)) return false;
    jpeg_stdio_src(&job.info, file);
    jpeg_read_header(&job.info, TRUE);
    // Must come after jpeg_read_header, which sets a default output colour space, and before
    // jpeg_start_decompress, which fixes the output. A colour space that libjpeg cannot turn into
    // grey ends in the error jump.
    job.info.out_color_space = JCS_GRAYSCALE;
    jpeg_start_decompress(&job.info);
    job.greys.width = static_cast<int>(job.info.output_width);
    job.greys.height = static_cast<int>(job.info.output_height);
    job.greys.greys.resize(static_cast<std::size_t>(job.greys.width) *
                           static_cast<std::size_t>(job.greys.height));
    while (job.info.output_scanline < job.info.output_height) {
        // jpeg_read_scanlines advances output_scanline, which therefore drives both the loop and
        // the offset: in a picture 32 wide, scanline 2 starts at byte 64.
        JSAMPROW row = job.greys.greys.data() + static_cast<std::size_t>(job.info.output_scanline) *
                                                    static_cast<std::size_t>(job.greys.width);
        jpeg_read_scanlines(&job.info, &row, 1);
    }
    jpeg_finish_decompress(&job.info);
    return true;
}

}  // namespace

std::optional<LibraryPicture> LibpngColours(const std::string& path) {
    const FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    PngJob job;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (job.png == nullptr) return std::nullopt;
    job.info = png_create_info_struct(job.png);
    const bool read = job.info != nullptr && ReadPng(file.get(), job);
    // Runs on success and failure alike, before the file closes. The pixels are in job's own
    // vectors and outlive it.
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    if (!read) return std::nullopt;
    LibraryPicture& picture = job.picture;
    picture.colours.reserve(job.rgb.size() / 3);
    for (std::size_t at = 0; at + 2 < job.rgb.size(); at += 3)
        picture.colours.push_back(PackColor(job.rgb[at], job.rgb[at + 1], job.rgb[at + 2]));
    return picture;
}

std::optional<LibraryPicture> GiflibFirstImage(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return std::nullopt;
    std::optional<LibraryPicture> result;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        // A local colour table takes precedence over the global one; if both are missing, the
        // result stays empty.
        const ColorMapObject* table =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        LibraryPicture picture;
        picture.width = image.ImageDesc.Width;
        picture.height = image.ImageDesc.Height;
        const std::size_t count =
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
        if (table != nullptr && image.RasterBits != nullptr) {
            picture.colours.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                const int index = image.RasterBits[i];
                // With a table of 4 colours, index 3 is looked up and index 7 gives black without
                // reading past the table.
                const GifColorType* c = index < table->ColorCount ? &table->Colors[index] : nullptr;
                picture.colours.push_back(c ? PackColor(c->Red, c->Green, c->Blue) : kBlack);
            }
            result = std::move(picture);
        }
    }
    // image and table point into gif, so the colours have to be copied out before this call frees
    // them.
    DGifCloseFile(gif, &error);
    return result;
}

std::optional<LibraryGreys> LibjpegGreys(const std::string& path) {
    const FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    JpegJob job;
    // jpeg_std_error fills in every handler, so the two replacements have to follow it.
    job.info.err = jpeg_std_error(&job.error.manager);
    job.error.manager.error_exit = JumpOnJpegError;
    job.error.manager.emit_message = KeepJpegQuiet;
    jpeg_create_decompress(&job.info);
    const bool read = ReadJpeg(file.get(), job);
    jpeg_destroy_decompress(&job.info);
    if (!read) return std::nullopt;
    // job.greys is a member, not a local variable, so without the move it would be copied.
    return std::move(job.greys);
}

}  // namespace quarn
