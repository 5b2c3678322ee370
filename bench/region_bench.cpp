// The region operations on a 4000 x 3000 picture (12 MB), each beside its yardstick in the same
// run: a plain copy of the picture's bytes. Two pairs: into storage kept from the last run (the
// operation against a memcpy into a reused buffer), and into a fresh bitmap (against copying the
// Bitmap, which also takes fresh storage and faults its pages in).
//
// Measured (Release, CPU time, medians of 10 repetitions run with
// --benchmark_enable_random_interleaving=true so that the copy and the operations share the
// machine's moods; a 2-core AMD EPYC with AVX-512, shared and busy; five runs):
//   memcpy of the picture             0.39-0.51 ms
//   quarter turns (RotateInto/90, /270) 0.65-0.90 ms: 1.44-1.77x the copy, most runs near 1.6x
//                                     (64-byte vectors; before them 1.26-2.03 ms, 2.9-3.9x)
//   half turn (RotateInto/180)        0.74-0.88 ms: 1.5-1.9x in the same runs, with 16-byte
//                                     reversals; with 32-byte ones 0.40 ms, 0.79x
//   crop 1.0-1.15x, vertical flip 0.6-0.75x, horizontal flip 1.6-1.9x in the same runs (with
//                                     32-byte reversals 0.31 ms, 0.61x)
// On a quiet machine the quarter turns measured 1.58x and 1.66x (90, 270) in one run and 1.79x and
// 1.87x in the next. What is left of their cost is the result's runs of 64 bytes starting
// anywhere in a cache line (its rows are 3000 bytes long): a 4000 x 2944 picture, whose result
// runs are whole lines, turned in 0.85-0.9x the copy in a standalone measure.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "operations/region_ops.h"

using namespace quarn;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr std::size_t kBytes = std::size_t{kWidth} * kHeight;

const Bitmap& BigPicture() {
    static const Bitmap picture = [] {
        Bitmap bitmap(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
                bitmap.indexRow(y)[x] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
            }
        return bitmap;
    }();
    return picture;
}

void Finish(const void* written) {
    benchmark::DoNotOptimize(written);
    benchmark::ClobberMemory();
}

void Processed(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBytes));
}

// ---- into reused storage ----------------------------------------------------------------------

void BM_Region_Memcpy_Picture(benchmark::State& state) {
    const Bitmap& picture = BigPicture();
    std::vector<std::uint8_t> to(kBytes, 1);
    for (auto _ : state) {
        std::memcpy(to.data(), picture.indexRow(0), kBytes);
        Finish(to.data());
    }
    Processed(state);
}
BENCHMARK(BM_Region_Memcpy_Picture)->Unit(benchmark::kMillisecond);

// Everything but a one-pixel border: nearly the whole picture, every row an unaligned copy.
void BM_Region_CropInto(benchmark::State& state) {
    const Bitmap& picture = BigPicture();
    Bitmap out;
    CropInto(picture, Rect{1, 1, kWidth - 1, kHeight - 1}, out);
    for (auto _ : state) {
        CropInto(picture, Rect{1, 1, kWidth - 1, kHeight - 1}, out);
        Finish(out.indexRow(0));
    }
    Processed(state);
}
BENCHMARK(BM_Region_CropInto)->Unit(benchmark::kMillisecond);

void BM_Region_FlipHorizontal(benchmark::State& state) {
    Bitmap picture = BigPicture();
    for (auto _ : state) {
        FlipHorizontal(picture);
        Finish(picture.indexRow(0));
    }
    Processed(state);
}
BENCHMARK(BM_Region_FlipHorizontal)->Unit(benchmark::kMillisecond);

void BM_Region_FlipVertical(benchmark::State& state) {
    Bitmap picture = BigPicture();
    for (auto _ : state) {
        FlipVertical(picture);
        Finish(picture.indexRow(0));
    }
    Processed(state);
}
BENCHMARK(BM_Region_FlipVertical)->Unit(benchmark::kMillisecond);

// Arg: the turn in degrees, clockwise.
void BM_Region_RotateInto(benchmark::State& state) {
    const Bitmap& picture = BigPicture();
    const auto turn = static_cast<Turn>(state.range(0));
    Bitmap out;
    RotateInto(picture, turn, out);
    for (auto _ : state) {
        RotateInto(picture, turn, out);
        Finish(out.indexRow(0));
    }
    Processed(state);
}
BENCHMARK(BM_Region_RotateInto)->Arg(90)->Arg(180)->Arg(270)->Unit(benchmark::kMillisecond);

// ---- into fresh storage -----------------------------------------------------------------------

void BM_Region_CopyBitmap(benchmark::State& state) {
    const Bitmap& picture = BigPicture();
    for (auto _ : state) {
        const Bitmap copy = picture;
        Finish(copy.indexRow(0));
    }
    Processed(state);
}
BENCHMARK(BM_Region_CopyBitmap)->Unit(benchmark::kMillisecond);

void BM_Region_CropBitmap(benchmark::State& state) {
    const Bitmap& picture = BigPicture();
    for (auto _ : state) {
        const Bitmap out = CropBitmap(picture, Rect{1, 1, kWidth - 1, kHeight - 1});
        Finish(out.indexRow(0));
    }
    Processed(state);
}
BENCHMARK(BM_Region_CropBitmap)->Unit(benchmark::kMillisecond);

void BM_Region_RotateBitmap(benchmark::State& state) {
    const Bitmap& picture = BigPicture();
    const auto turn = static_cast<Turn>(state.range(0));
    for (auto _ : state) {
        const Bitmap out = RotateBitmap(picture, turn);
        Finish(out.indexRow(0));
    }
    Processed(state);
}
BENCHMARK(BM_Region_RotateBitmap)->Arg(90)->Arg(180)->Arg(270)->Unit(benchmark::kMillisecond);

}  // namespace
