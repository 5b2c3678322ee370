// The region operations on a 4000 x 3000 picture (12 MB), each beside its yardstick in the same
// run: a plain copy of the picture's bytes. Two pairs: into storage kept from the last run (the
// operation against a memcpy into a reused buffer), and into a fresh bitmap (against copying the
// Bitmap, which also takes fresh storage and faults its pages in).
//
// Measured (Release, CPU time, medians of 10 repetitions run with
// --benchmark_enable_random_interleaving=true so that the copy and the operations share the
// machine's moods; a 2-core AMD EPYC with AVX-512 VBMI, shared with other people's builds; eight
// runs of the whole filter BM_Region_(Memcpy|Rotate|Flip|Crop), one-minute load 0.8-1.1, this
// bench itself included):
//   memcpy of the picture             0.38-0.51 ms (glibc copies 12 MB with plain stores here:
//                                     its streaming threshold follows the shared cache's reported
//                                     size, so the copy's source and result stay in that cache)
//   quarter turns (RotateInto/90, /270) 0.44-0.71 ms: 1.04-1.47x the copy, 1.28x the median;
//                                     filtered down to the copy and the turns, 1.06-1.24x in two
//                                     runs at load 1.1-1.2 and 1.02-1.48x in three at load 2-3.3.
//                                     With the tiles' direct stores the same sessions gave
//                                     0.76-0.90 ms, 1.73-1.87x
//   half turn (RotateInto/180)        0.32-0.44 ms, 0.67-0.94x
//   crop 0.98-1.38x, vertical flip 0.50-0.70x, horizontal flip 0.46-0.69x in the same runs (the
//                                     same code as before the quarter turns changed, and in the
//                                     same range as its build in the same sessions)
// The quarter turns' results have rows of 3000 bytes: with the tiles' direct stores each 64-byte
// run started anywhere in a cache line, landing across two lines half written a strip (4000 rows)
// apart, where a 4000 x 2944 picture, whose runs are whole lines, turned in 1.1-1.3x the copy. The
// AVX-512 turn now joins each strip's runs with the strip before's into whole lines and streams
// them past the caches (region_kernels.cpp says what else was measured there). The turns'
// spread follows the machine: the streamed result goes out to memory, which the other work on it
// shares, where the copy's stays in the cache.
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
