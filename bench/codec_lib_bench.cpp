// Encoding and decoding a 640 x 480 indexed picture in memory through the JPEG, PNG and GIF codecs,
// each beside Qt's own codec on the same picture through a QBuffer (its yardstick). Qt's GIF
// plug-in reads only, so GIF writing has no yardstick. Our JPEG reading also quantises to 236
// colours, which Qt's does not: that ratio is quoted, not held to a target.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cmath>
#include <vector>

#include "core/bitmap.h"
#include "formats/gif_codec.h"
#include "formats/jpeg_codec.h"
#include "formats/png_codec.h"

using namespace quarn;

namespace {

// Smooth bands of indices with a little texture, under a palette of smooth colour ramps.
const Bitmap& BenchPicture() {
    static const Bitmap picture = [] {
        Bitmap p(640, 480, PixelFormat::Indexed8);
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, (i * 3) & 0xFF, 255 - i);
        p.setPalette(palette);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const double wave = 40 * std::sin(x / 37.0) + 30 * std::cos(y / 23.0);
                p.indexRow(y)[x] = static_cast<std::uint8_t>(
                    (x / 5 + y / 4 + static_cast<int>(wave) + ((x * 7 + y * 13) % 3)) & 0xFF);
            }
        return p;
    }();
    return picture;
}

const QImage& BenchQImage() {
    static const QImage image = [] {
        const Bitmap& p = BenchPicture();
        QImage q(p.width(), p.height(), QImage::Format_Indexed8);
        QList<QRgb> table;
        for (PackedColor c : p.palette()) table << qRgb(RedOf(c), GreenOf(c), BlueOf(c));
        q.setColorTable(table);
        for (int y = 0; y < p.height(); ++y) std::copy_n(p.indexRow(y), p.width(), q.scanLine(y));
        return q;
    }();
    return image;
}

template <typename Encode>
void OurEncode(benchmark::State& state, Encode encode) {
    const Bitmap& picture = BenchPicture();
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = encode(picture);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

template <typename Encode, typename Decode>
void OurDecode(benchmark::State& state, Encode encode, Decode decode) {
    const std::vector<std::uint8_t> bytes = encode(BenchPicture());
    for (auto _ : state) {
        Bitmap picture = decode(bytes);
        benchmark::DoNotOptimize(picture.indexRow(0));
    }
}

QByteArray QtBytes(const char* format, const QImage& image, int quality = -1) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) return {};
    return data;
}

void QtEncode(benchmark::State& state, const char* format, int quality, bool asRgb) {
    const QImage image =
        asRgb ? BenchQImage().convertToFormat(QImage::Format_RGB32) : BenchQImage();
    qsizetype size = 0;
    for (auto _ : state) {
        QByteArray data = QtBytes(format, image, quality);
        if (data.isEmpty()) state.SkipWithError("Qt cannot write the format");
        size = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void QtDecode(benchmark::State& state, const QByteArray& data, const char* format) {
    for (auto _ : state) {
        QByteArray copy = data;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        QImage image = reader.read();
        if (image.isNull()) state.SkipWithError("Qt cannot read the bytes");
        benchmark::DoNotOptimize(image.constBits());
    }
}

QByteArray AsQByteArray(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

void BM_Png_Encode(benchmark::State& s) {
    OurEncode(s, EncodePng);
}
void BM_Png_Encode_Qt(benchmark::State& s) {
    QtEncode(s, "png", -1, false);
}
void BM_Png_Decode(benchmark::State& s) {
    OurDecode(s, EncodePng, DecodePng);
}
void BM_Png_Decode_Qt(benchmark::State& s) {
    QtDecode(s, AsQByteArray(EncodePng(BenchPicture())), "png");
}

void BM_Jpeg_Encode(benchmark::State& s) {
    OurEncode(s, EncodeJpeg);
}
// Qt writes the same colours at the same quality from a true-colour image, as ours does.
void BM_Jpeg_Encode_Qt(benchmark::State& s) {
    QtEncode(s, "jpeg", 90, true);
}
void BM_Jpeg_Decode(benchmark::State& s) {
    OurDecode(s, EncodeJpeg, DecodeJpeg);
}
void BM_Jpeg_Decode_Qt(benchmark::State& s) {
    QtDecode(s, AsQByteArray(EncodeJpeg(BenchPicture())), "jpeg");
}

void BM_Gif_Encode(benchmark::State& s) {
    OurEncode(s, EncodeGif);
}
void BM_Gif_Decode(benchmark::State& s) {
    OurDecode(s, EncodeGif, DecodeGif);
}
void BM_Gif_Decode_Qt(benchmark::State& s) {
    QtDecode(s, AsQByteArray(EncodeGif(BenchPicture())), "gif");
}

}  // namespace

BENCHMARK(BM_Png_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_Encode_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_Decode_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Encode_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Decode_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif_Decode_Qt)->Unit(benchmark::kMillisecond);
