#include "formats/jpeg_codec.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "core/errors.h"
#include "core/picture_limits.h"
#include "core/text.h"

namespace quarn {

// libjpeg reports fatal errors through error_exit, which must not return. We leave the library
// with longjmp back into a frame that holds no C++ object with a destructor; the C++ caller around
// it then releases the library's state and throws. Nothing with a destructor lives between the
// setjmp and the library's frames, so the jump skips no cleanup.

namespace {

constexpr int kQuantisedColours = 236;
constexpr int kWriteQuality = 90;

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool endedEarly;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void JpegJumpOnError(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings are not printed. A file that ends before its picture data makes libjpeg pad the rest
// of the picture with grey; we stop at once instead, since the user would lose that part of the
// picture without being told.
extern "C" void JpegStopOnEarlyEnd(j_common_ptr cinfo, int level) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (level < 0) {
        ++cinfo->err->num_warnings;
        if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
            err->endedEarly = true;
            std::longjmp(err->jump, 1);
        }
    }
}

extern "C" void JpegPrintNothing(j_common_ptr) {}

void InstallErrorManager(JpegErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegJumpOnError;
    err.pub.emit_message = JpegStopOnEarlyEnd;
    err.pub.output_message = JpegPrintNothing;
    err.endedEarly = false;
    err.message[0] = '\0';
}

enum class DecodeOutcome { Done, LibraryError, TooLarge, Cmyk, OtherColours };

struct DecodeJob {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    bool created = false;
    JDIMENSION width = 0;
    JDIMENSION height = 0;
};

// Reads the header and sets up decompression. Holds no object with a destructor: see above.
DecodeOutcome StartDecoding(DecodeJob& job, const std::uint8_t* data, std::size_t size) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    cinfo.err = &job.err.pub;
    InstallErrorManager(job.err);
    if (setjmp(job.err.jump)) return DecodeOutcome::LibraryError;
    jpeg_create_decompress(&cinfo);
    job.created = true;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    job.width = cinfo.image_width;
    job.height = cinfo.image_height;
    if (!PictureSizeAllowed(cinfo.image_width, cinfo.image_height)) return DecodeOutcome::TooLarge;

    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        cinfo.out_color_space = JCS_GRAYSCALE;
        cinfo.quantize_colors = FALSE;
    } else if (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB) {
        cinfo.out_color_space = JCS_RGB;
        cinfo.quantize_colors = TRUE;
        cinfo.two_pass_quantize = TRUE;
        cinfo.dither_mode = JDITHER_FS;
        cinfo.desired_number_of_colors = kQuantisedColours;
    } else if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        return DecodeOutcome::Cmyk;
    } else {
        return DecodeOutcome::OtherColours;
    }
    // With two-pass quantisation this reads the whole picture once to choose its colours.
    jpeg_start_decompress(&cinfo);
    return DecodeOutcome::Done;
}

// Reads every row into the picture, which has the header's size already.
DecodeOutcome ReadRows(DecodeJob& job, Bitmap& picture) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    if (setjmp(job.err.jump)) return DecodeOutcome::LibraryError;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = picture.indexRow(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    Palette palette{};
    if (cinfo.quantize_colors) {
        for (int i = 0; i < cinfo.actual_number_of_colors && i < 256; ++i)
            palette[i] =
                PackColor(cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i]);
    } else {
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, i, i);
    }
    picture.setPalette(palette);
    jpeg_finish_decompress(&cinfo);
    return DecodeOutcome::Done;
}

std::string LibraryMessage(const JpegErrorManager& err) {
    if (err.endedEarly) return "The JPEG file ends before its picture data.";
    return Substitute("The JPEG picture cannot be read: %1.", {err.message});
}

struct EncodeJob {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    bool created = false;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
};

// Compresses the picture; rgbRow holds width * 3 bytes. No object with a destructor: see above.
bool Compress(EncodeJob& job, const Bitmap& picture, unsigned char* rgbRow) {
    jpeg_compress_struct& cinfo = job.cinfo;
    cinfo.err = &job.err.pub;
    InstallErrorManager(job.err);
    if (setjmp(job.err.jump)) return false;
    jpeg_create_compress(&cinfo);
    job.created = true;
    jpeg_mem_dest(&cinfo, &job.output, &job.outputSize);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kWriteQuality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const int width = picture.width();
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            const PackedColor c = picture.colorAt(x, y);
            rgbRow[3 * x] = static_cast<unsigned char>(RedOf(c));
            rgbRow[3 * x + 1] = static_cast<unsigned char>(GreenOf(c));
            rgbRow[3 * x + 2] = static_cast<unsigned char>(BlueOf(c));
        }
        JSAMPROW row = rgbRow;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    return true;
}

}  // namespace

Bitmap DecodeJpeg(std::span<const std::uint8_t> bytes) {
    DecodeJob job;
    struct Release {
        DecodeJob& job;
        ~Release() {
            if (job.created) jpeg_destroy_decompress(&job.cinfo);
        }
    } release{job};

    switch (StartDecoding(job, bytes.data(), bytes.size())) {
        case DecodeOutcome::Done:
            break;
        case DecodeOutcome::TooLarge:
            CheckPictureSize(job.width, job.height);
            break;
        case DecodeOutcome::Cmyk:
            throw EditorError(
                "The JPEG picture is in CMYK colours, which the editor does not read.");
        case DecodeOutcome::OtherColours:
            throw EditorError(
                Substitute("The JPEG picture has %1 colour components in a "
                           "kind of colour the editor does not read.",
                           {job.cinfo.num_components}));
        case DecodeOutcome::LibraryError:
            throw EditorError(LibraryMessage(job.err));
    }
    // Cannot happen after the check above; guards the row writes all the same.
    CheckPictureSize(job.cinfo.output_width, job.cinfo.output_height);
    if (job.cinfo.output_components != 1)
        throw EditorError("The JPEG picture cannot be read: unexpected output.");

    Bitmap picture;
    picture.reshape(static_cast<int>(job.cinfo.output_width),
                    static_cast<int>(job.cinfo.output_height), PixelFormat::Indexed8);
    if (ReadRows(job, picture) != DecodeOutcome::Done) throw EditorError(LibraryMessage(job.err));
    return picture;
}

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& picture) {
    if (picture.isEmpty()) throw EditorError("An empty picture cannot be written as JPEG.");
    if (picture.width() > JPEG_MAX_DIMENSION || picture.height() > JPEG_MAX_DIMENSION)
        throw EditorError("The picture is too large for a JPEG file.");
    std::vector<unsigned char> rgbRow(static_cast<std::size_t>(picture.width()) * 3);
    EncodeJob job;
    struct Release {
        EncodeJob& job;
        ~Release() {
            if (job.created) jpeg_destroy_compress(&job.cinfo);
            std::free(job.output);  // jpeg_mem_dest's buffer is the caller's to free
        }
    } release{job};
    if (!Compress(job, picture, rgbRow.data())) {
        throw EditorError(Substitute("The JPEG picture cannot be written: %1.", {job.err.message}));
    }
    return std::vector<std::uint8_t>(job.output, job.output + job.outputSize);
}

}  // namespace quarn
