// The whole screen path of a pointer move: PresentImage, then the 32-bit strips the view's paint
// draws. Its yardstick is a copy of that 32-bit picture's bytes (705 x 662 x 4), the least any
// path that produces it can cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench_view.h"
#include "screen/screen_view.h"
#include "screen/view_strips.h"

using namespace quarn;

namespace {

constexpr int kViewWidth = 705;
constexpr int kViewHeight = 662;
constexpr std::size_t kViewImageBytes = std::size_t{kViewWidth} * kViewHeight * 4;

void BM_Memcpy_ViewImageByRows(benchmark::State& state) {
    const std::size_t row = kViewWidth * 4;
    std::vector<std::uint8_t> from(kViewImageBytes + 64, 7), to(kViewImageBytes);
    for (auto _ : state) {
        for (std::size_t at = 0; at < kViewImageBytes; at += row)
            std::memcpy(to.data() + at, from.data() + 64 + at, row);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kViewImageBytes));
}
BENCHMARK(BM_Memcpy_ViewImageByRows);

void ScreenPathAt(benchmark::State& state, int zoom) {
    ImageDocument doc;
    ScreenView screen{doc};
    BenchView view(kViewWidth, kViewHeight);
    screen.Port = &view;
    screen.ZoomFactor = zoom;
    LoadBenchPicture(doc);
    ViewStrips strips;
    const Bitmap& shown = screen.ViewBitmap;
    for (auto _ : state) {
        screen.PresentImage();
        for (int top = 0; top < shown.height(); top += ViewStrips::kRows) {
            benchmark::DoNotOptimize(strips.render(shown, top, ViewStrips::kRows));
        }
        benchmark::ClobberMemory();
    }
}
void BM_ScreenPath_1X(benchmark::State& state) {
    ScreenPathAt(state, 1);
}
void BM_ScreenPath_10X(benchmark::State& state) {
    ScreenPathAt(state, 10);
}
// The largest factor: each picture pixel a 32 x 32 block, about 22 x 21 of them in the view.
void BM_ScreenPath_32X(benchmark::State& state) {
    ScreenPathAt(state, 32);
}
BENCHMARK(BM_ScreenPath_1X);
BENCHMARK(BM_ScreenPath_10X);
BENCHMARK(BM_ScreenPath_32X);

}  // namespace
