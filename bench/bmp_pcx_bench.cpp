// BMP and PCX in memory on a 640 x 480 indexed picture. An 8-bit BMP is its pixel bytes behind a
// header, so the yardstick of our BMP reader and writer is a copy of the file's bytes into fresh
// storage, the least either can cost; the PCX figures stand beside the BMP ones.
#include <benchmark/benchmark.h>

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

void BM_EncodeBmp_Ours(benchmark::State& state) {
    const Bitmap picture = BenchPicture(false);
    for (auto _ : state) benchmark::DoNotOptimize(EncodeBmp(picture));
}
BENCHMARK(BM_EncodeBmp_Ours);

void BM_DecodeBmp_Ours(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(BenchPicture(false));
    for (auto _ : state) benchmark::DoNotOptimize(DecodeBmp(bytes));
}
BENCHMARK(BM_DecodeBmp_Ours);

void BM_CopyBmp_Bytes(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(BenchPicture(false));
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyBmp_Bytes);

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
