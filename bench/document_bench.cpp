// The paths a user waits on in the picture model, each beside a memcpy of the bytes it produces
// (its yardstick), on a 640 x 480 picture.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "bench_view.h"
#include "document/raw_format.h"

namespace {

void CopyBytes(benchmark::State& state, std::size_t count) {
    std::vector<std::uint8_t> from(count, 7), to(count);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), count);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

// Yardstick of RenderPixels: the 307,200 index bytes of the picture.
void BM_Memcpy_Picture(benchmark::State& state) { CopyBytes(state, 640 * 480); }
BENCHMARK(BM_Memcpy_Picture);

void BM_RenderPixels(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    for (auto _ : state) {
        doc.RenderPixels(doc.Pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * doc.Pixels.size()));
}
BENCHMARK(BM_RenderPixels);

// PresentImage at zoom z into a view of the given size. Its yardstick is a copy of ViewBitmap's
// storage: 640 x 480 bytes at 1X, 705 x 662 bytes at 10X.
void PresentAt(benchmark::State& state, int zoom, int viewWidth, int viewHeight) {
    ImageDocument doc;
    BenchView view(viewWidth, viewHeight);
    doc.View = &view;
    doc.ZoomFactor = zoom;
    LoadBenchPicture(doc);
    for (auto _ : state) {
        doc.PresentImage();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * doc.ViewBitmap.width() *
                            doc.ViewBitmap.height());
}

void BM_Memcpy_View1X(benchmark::State& state) { CopyBytes(state, 640 * 480); }
void BM_PresentImage_1X(benchmark::State& state) { PresentAt(state, 1, 640, 480); }
void BM_Memcpy_View10X(benchmark::State& state) { CopyBytes(state, 705 * 662); }
void BM_PresentImage_10X(benchmark::State& state) { PresentAt(state, 10, 705, 662); }
BENCHMARK(BM_Memcpy_View1X);
BENCHMARK(BM_PresentImage_1X);
BENCHMARK(BM_Memcpy_View10X);
BENCHMARK(BM_PresentImage_10X);

// Opening a 640 x 480 raw picture: read, render and present.
void BM_LoadRawImage(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.kiv");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write the fixture");
        f.write(QByteArray(640 * 480, '\x05'));
    }
    ImageDocument doc;
    BenchView view(705, 662);
    doc.View = &view;
    doc.ZoomFactor = 1;
    for (auto _ : state) benchmark::DoNotOptimize(LoadRawImage(doc, path));
}
BENCHMARK(BM_LoadRawImage);

}  // namespace
