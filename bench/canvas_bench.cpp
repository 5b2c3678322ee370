// The canvas paths a drawing tool waits on, on a 640 x 480 picture, each beside its yardstick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "raster/canvas.h"

using namespace quarn;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The Fill tool on a picture that is one area: every pixel changes. Each round fills back with
// the other colour, so every round fills the whole picture.
void BM_FloodFill_WholePicture(benchmark::State& state) {
    Bitmap bitmap(kWidth, kHeight);
    Palette palette{};
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, 255 - i, i / 2);
    bitmap.setPalette(palette);
    bitmap.fill(palette[5]);
    Canvas canvas(bitmap);
    int next = 6;
    for (auto _ : state) {
        canvas.setBrushIndex(next);
        canvas.floodFill(kWidth / 2, kHeight / 2);
        next = next == 6 ? 5 : 6;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_FloodFill_WholePicture);

// One brush segment at the widest pen: 10 pixels along a slant, 15 wide. Its yardstick is the
// table pass over the box it touches (26 x 22 pixels).
void BM_TablePass_SegmentBox(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(kWidth * kHeight, 3);
    std::uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
    for (auto _ : state) {
        benchmark::DoNotOptimize(table);
        for (int y = 200; y < 222; ++y)
            for (int x = 300; x < 326; ++x) pixels[y * kWidth + x] = table[pixels[y * kWidth + x]];
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TablePass_SegmentBox);

void BM_BrushSegment_Pen15(benchmark::State& state) {
    Bitmap bitmap(kWidth, kHeight);
    bitmap.fill(kWhite);
    Canvas canvas(bitmap);
    canvas.setPenIndex(200);
    canvas.setPenWidth(15);
    for (auto _ : state) {
        canvas.moveTo(306, 207);
        canvas.lineTo(314, 213);  // 10 pixels long
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BrushSegment_Pen15);

}  // namespace
