// BMP and PCX in memory on a 640 x 480 indexed picture, Qt's BMP reader and writer beside ours as
// the yardstick (Qt has no PCX codec; the PCX figures stand beside our BMP ones).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cstring>
#include <vector>

#include "formats/bmp_codec.h"
#include "formats/pcx_codec.h"

using namespace quarn;

namespace {

// Varied indices (no two neighbours alike: the hard case for run-length coding) or flat bands of
// one index (a drawn picture: long runs).
Bitmap BenchPicture(bool flat) {
    Bitmap picture(640, 480, PixelFormat::Indexed8);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
            picture.indexRow(y)[x] = flat ? static_cast<std::uint8_t>(y / 16 + (x / 160) * 30)
                                          : static_cast<std::uint8_t>((i * 2654435761u) >> 24);
        }
    }
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[static_cast<std::size_t>(i)] = PackColor(i, 255 - i, i / 2);
    picture.setPalette(palette);
    return picture;
}

QImage QtPicture(const Bitmap& picture) {
    QImage image(picture.width(), picture.height(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (PackedColor c : picture.palette()) table.push_back(qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
    image.setColorTable(table);
    for (int y = 0; y < picture.height(); ++y)
        std::memcpy(image.scanLine(y), picture.indexRow(y),
                    static_cast<std::size_t>(picture.width()));
    return image;
}

void BM_EncodeBmp_Ours(benchmark::State& state) {
    const Bitmap picture = BenchPicture(false);
    for (auto _ : state) benchmark::DoNotOptimize(EncodeBmp(picture));
}
BENCHMARK(BM_EncodeBmp_Ours);

void BM_EncodeBmp_Qt(benchmark::State& state) {
    const QImage image = QtPicture(BenchPicture(false));
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "bmp");
        if (!writer.write(image)) state.SkipWithError("Qt could not write the BMP");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_EncodeBmp_Qt);

void BM_DecodeBmp_Ours(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(BenchPicture(false));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeBmp(bytes));
}
BENCHMARK(BM_DecodeBmp_Ours);

void BM_DecodeBmp_Qt(benchmark::State& state) {
    const std::vector<std::uint8_t> ours = EncodeBmp(BenchPicture(false));
    QByteArray bytes(reinterpret_cast<const char*>(ours.data()),
                     static_cast<qsizetype>(ours.size()));
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        const QImage image = reader.read();
        if (image.format() != QImage::Format_Indexed8) state.SkipWithError("Qt read no 8-bit BMP");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DecodeBmp_Qt);

void BM_EncodePcx(benchmark::State& state) {
    const Bitmap picture = BenchPicture(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(EncodePcx(picture));
}
BENCHMARK(BM_EncodePcx)->Arg(0)->Arg(1)->ArgName("flat");

void BM_DecodePcx(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = EncodePcx(BenchPicture(state.range(0) != 0));
    for (auto _ : state) benchmark::DoNotOptimize(DecodePcx(bytes));
}
BENCHMARK(BM_DecodePcx)->Arg(0)->Arg(1)->ArgName("flat");

}  // namespace
