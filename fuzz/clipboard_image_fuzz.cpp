// Fuzzes the reader of another program's standard image on the clipboard, from memory.
//
// The bytes describe a standard image, built directly in memory (no image decoder): the first
// byte picks a QImage format, the next two its size (1 to 64 a side), the next two an Indexed8
// image's colour table length (up to 511, past the 256 the editor keeps), and the rest fill the
// colour table and the pixel rows, repeating when short. PictureFromClipboardImage must bring it
// to a sound Indexed8 picture of the image's size, keeping an Indexed8 image's indices.
//
// The reader lives with the widgets, which a fuzz build (no windows) leaves out: this target
// compiles its two files itself and links Qt GUI for QImage. (Our own clipboard block and the
// reduction to indices, which need no Qt, are clipboard_fuzz's.)
#include <QImage>
#include <QList>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <span>

#include "core/errors.h"
#include "fuzz_support.h"
#include "widgets/clipboard_image.h"

using namespace quarn;

namespace {

// The formats a standard image on the clipboard may come in that the editor takes apart itself or
// hands to Qt's conversion: palette ones, grey, packed and alpha colour.
constexpr QImage::Format kImageFormats[] = {
    QImage::Format_Indexed8,
    QImage::Format_Mono,
    QImage::Format_MonoLSB,
    QImage::Format_Grayscale8,
    QImage::Format_RGB32,
    QImage::Format_ARGB32,
    QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB888,
    QImage::Format_RGB16,
    QImage::Format_RGBA8888,
    QImage::Format_Grayscale16,
    QImage::Format_RGBA64,
};
constexpr std::size_t kImageHeaderBytes = 5;

// The bytes after the header, repeated as often as needed; zeros when there are none.
class RepeatingBytes {
public:
    explicit RepeatingBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint8_t next() {
        if (bytes_.empty()) return 0;
        const std::uint8_t b = bytes_[at_];
        at_ = (at_ + 1) % bytes_.size();
        return b;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

void FuzzClipboardImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kImageHeaderBytes) return;
    const QImage::Format format = kImageFormats[bytes[0] % std::size(kImageFormats)];
    const int width = bytes[1] % 64 + 1;
    const int height = bytes[2] % 64 + 1;
    const bool mono = format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
    // Qt's own images in the one-bit formats always carry their two colours.
    const int tableLength = mono ? 2 : (bytes[3] | (bytes[4] & 1) << 8);
    RepeatingBytes fill(bytes.subspan(kImageHeaderBytes));

    QImage image(width, height, format);
    if (image.isNull()) Finding("Qt could not make the test image");
    if (format == QImage::Format_Indexed8 || mono) {
        QList<QRgb> table;
        for (int i = 0; i < tableLength; ++i)
            table.push_back(qRgba(fill.next(), fill.next(), fill.next(), fill.next()));
        image.setColorTable(table);
    }
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i) row[i] = fill.next();
    }

    try {
        const Bitmap picture = PictureFromClipboardImage(image);
        CheckReturnedPicture(picture, /*trueColorAllowed=*/false);
        if (picture.width() != width || picture.height() != height)
            Finding("the picture from a clipboard image is not the image's size");
        if (format == QImage::Format_Indexed8) {
            for (int y = 0; y < height; ++y)
                if (std::memcmp(picture.indexRow(y), image.constScanLine(y),
                                static_cast<std::size_t>(width)) != 0)
                    Finding("an Indexed8 clipboard image lost its indices");
        }
    } catch (const EditorError& e) {
        CheckRefusalMessage(e.message());
    } catch (const std::bad_alloc&) {
        Finding("std::bad_alloc escaped PictureFromClipboardImage");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        Finding("an exception other than EditorError escaped PictureFromClipboardImage");
    } catch (...) {
        Finding("a non-standard exception escaped PictureFromClipboardImage");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzClipboardImage(std::span<const std::uint8_t>(data, size));
    return 0;
}
