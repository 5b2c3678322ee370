// The picture operations behind the Picture menu's dialogs on a 640 x 480 picture, each beside its
// yardstick in the same run: a memcpy of the output's bytes for the resizes, a 256-entry byte-table
// pass for the depth change, a plain 256-bin count for the histogram.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_view.h"
#include "operations/colour_depth.h"
#include "operations/histogram.h"
#include "operations/resize.h"

using namespace quarn;

namespace {

constexpr int kLargeWidth = 6400;
constexpr int kLargeHeight = 4800;
constexpr std::size_t kLargeBytes = std::size_t{kLargeWidth} * kLargeHeight;
constexpr std::size_t kPictureBytes = 640 * 480;

// Yardstick of both resizes: a copy of the 30.7 MB the enlarged picture holds.
void BM_Memcpy_ResizeOutput(benchmark::State& state) {
    std::vector<std::uint8_t> from(kLargeBytes + 64, 7), to(kLargeBytes, 1);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data() + 64, kLargeBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeBytes));
}
BENCHMARK(BM_Memcpy_ResizeOutput)->Unit(benchmark::kMillisecond);

// Yardstick of the first touch a new picture costs: a fresh allocation of the enlarged picture's
// bytes, written once (the pages fault in as they are written: freed memory goes back to the
// system between iterations, outside the timing).
void BM_FirstTouch_ResizeOutput(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        std::unique_ptr<std::uint8_t[]> fresh(new std::uint8_t[kLargeBytes]);
        std::memset(fresh.get(), 7, kLargeBytes);
        benchmark::DoNotOptimize(fresh.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeBytes));
}
BENCHMARK(BM_FirstTouch_ResizeOutput)->Unit(benchmark::kMillisecond);

template <void (*Sample)(const Bitmap&, int, int, Bitmap&)>
void ResizeIntoReusedOutput(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    Bitmap out;
    Sample(doc.WorkBitmap(), kLargeWidth, kLargeHeight, out);  // the output's storage, once
    for (auto _ : state) {
        Sample(doc.WorkBitmap(), kLargeWidth, kLargeHeight, out);
        benchmark::DoNotOptimize(out.indexRow(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeBytes));
}

// The same with a new output each time: the allocation and the first touch of its pages count.
template <void (*Sample)(const Bitmap&, int, int, Bitmap&)>
void ResizeWithAllocation(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    for (auto _ : state) {
        Bitmap out;
        Sample(doc.WorkBitmap(), kLargeWidth, kLargeHeight, out);
        benchmark::DoNotOptimize(out.indexRow(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeBytes));
}

void BM_ResizeNearest_Reused(benchmark::State& state) {
    ResizeIntoReusedOutput<SampleNearest>(state);
}
void BM_ResizeTruncated_Reused(benchmark::State& state) {
    ResizeIntoReusedOutput<SampleTruncated>(state);
}
void BM_ResizeNearest_Allocating(benchmark::State& state) {
    ResizeWithAllocation<SampleNearest>(state);
}
void BM_ResizeTruncated_Allocating(benchmark::State& state) {
    ResizeWithAllocation<SampleTruncated>(state);
}
BENCHMARK(BM_ResizeNearest_Reused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeTruncated_Reused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeNearest_Allocating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeTruncated_Allocating)->Unit(benchmark::kMillisecond);

// The whole command's work on the document: sampling, the new index buffer and the hand-over.
// Goal: within 3x BM_ResizeNearest_Reused + BM_FirstTouch_ResizeOutput.
void BM_ResizeNearest_Document(benchmark::State& state) {
    ImageDocument doc;
    for (auto _ : state) {
        state.PauseTiming();
        LoadBenchPicture(doc);
        malloc_trim(0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(ResizeNearest(doc, kLargeWidth, kLargeHeight));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeBytes));
}
BENCHMARK(BM_ResizeNearest_Document)->Unit(benchmark::kMillisecond);

// The depth change's per-pixel pass, with its table made once.
void BM_ChangeDepth_Pass(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    Bitmap picture = doc.WorkBitmap();  // the pass works on the copy ChangeDepth makes
    const ByteTable table = DepthIndexTable(picture.palette(), 4);
    for (auto _ : state) {
        MapIndices(picture, table);
        benchmark::DoNotOptimize(picture.indexRow(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_ChangeDepth_Pass);

// Making the nearest-colour table: 256 searches of the palette, once per command.
void BM_ChangeDepth_IndexTable(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    for (auto _ : state) benchmark::DoNotOptimize(DepthIndexTable(doc.WorkBitmap().palette(), 4));
}
BENCHMARK(BM_ChangeDepth_IndexTable);

// The whole command's work on the document: table, pass and the index buffer.
void BM_ChangeDepth_Document(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ChangeDepth(doc, 4));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_ChangeDepth_Document);

// Yardstick of the histogram: a plain 256-bin count of the picture's bytes.
void BM_Count256_Picture(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    const std::uint8_t* in = doc.Pixels().data();
    for (auto _ : state) {
        std::array<std::uint32_t, 256> bins{};
        for (std::size_t i = 0; i < kPictureBytes; ++i) ++bins[in[i]];
        benchmark::DoNotOptimize(bins.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_Count256_Picture);

void BM_CountBrightness(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    for (auto _ : state) {
        BrightnessCounts counts = CountBrightness(doc.WorkBitmap());
        benchmark::DoNotOptimize(counts.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_CountBrightness);

// A flat picture (one index everywhere): the case a single table of counters is slowest on.
void BM_Count256_FlatPicture(benchmark::State& state) {
    std::vector<std::uint8_t> in(kPictureBytes, 9);
    for (auto _ : state) {
        std::array<std::uint32_t, 256> bins{};
        for (std::size_t i = 0; i < kPictureBytes; ++i) ++bins[in[i]];
        benchmark::DoNotOptimize(bins.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_Count256_FlatPicture);

void BM_CountBrightness_FlatPicture(benchmark::State& state) {
    Bitmap picture(640, 480);
    picture.fill(kBlack);
    for (auto _ : state) {
        BrightnessCounts counts = CountBrightness(picture);
        benchmark::DoNotOptimize(counts.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_CountBrightness_FlatPicture);

}  // namespace
