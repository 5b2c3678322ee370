// The paths a user waits on in the picture model, each beside a memcpy of the bytes it produces
// (its yardstick), on a 640 x 480 picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench_view.h"
#include "document/raw_files.h"
#include "formats/raw_format.h"
#include "screen/screen_view.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

// rowBytes splits the copy into one memcpy a row: on some machines glibc copies a few hundred
// kilobytes in one call far more slowly than in rows, and the faster of the two is the honest
// yardstick.
void CopyBytes(benchmark::State& state, std::size_t count, std::size_t rowBytes = 0) {
    // Both buffers are page-aligned by the allocator; the copy's source is shifted by a cache line
    // so that the yardstick does not pay for 4K aliasing, which would flatter the ratios.
    std::vector<std::uint8_t> from(count + 64, 7), to(count);
    if (rowBytes == 0) rowBytes = count;
    for (auto _ : state) {
        for (std::size_t at = 0; at < count; at += rowBytes)
            std::memcpy(to.data() + at, from.data() + 64 + at, std::min(rowBytes, count - at));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

// Yardstick of a raw picture's open: the 307,200 index bytes of the picture.
void BM_Memcpy_Picture(benchmark::State& state) {
    CopyBytes(state, 640 * 480);
}
void BM_Memcpy_PictureByRows(benchmark::State& state) {
    CopyBytes(state, 640 * 480, 640);
}
BENCHMARK(BM_Memcpy_Picture);
BENCHMARK(BM_Memcpy_PictureByRows);

// A palette put over the picture on show at 1X (a palette file, a stock palette): the document
// takes the colours and the screen, following it, shows the picture in them. Its yardstick is
// BM_Memcpy_View1X, the bytes of the screen picture.
void BM_InstallPalette_Shown1X(benchmark::State& state) {
    ImageDocument doc;
    ScreenView screen{doc};
    BenchView view(640, 480);
    screen.Port = &view;
    screen.ZoomFactor = 1;
    LoadBenchPicture(doc);
    Palette colours[2];
    for (int i = 0; i < 256; ++i) {
        colours[0][i] = PackColor(i, i, i);
        colours[1][i] = PackColor(255 - i, i, 0);
    }
    int next = 0;
    for (auto _ : state) {
        doc.InstallPalette(colours[next]);
        next ^= 1;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            screen.ViewBitmap.width() * screen.ViewBitmap.height());
}
BENCHMARK(BM_InstallPalette_Shown1X);

// PresentImage at zoom z into a view of the given size. Its yardstick is a copy of ViewBitmap's
// storage: 640 x 480 bytes at 1X, 705 x 662 bytes at 10X.
void PresentAt(benchmark::State& state, int zoom, int viewWidth, int viewHeight) {
    ImageDocument doc;
    ScreenView screen{doc};
    BenchView view(viewWidth, viewHeight);
    screen.Port = &view;
    screen.ZoomFactor = zoom;
    LoadBenchPicture(doc);
    for (auto _ : state) {
        screen.PresentImage();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            screen.ViewBitmap.width() * screen.ViewBitmap.height());
}

void BM_Memcpy_View1X(benchmark::State& state) {
    CopyBytes(state, 640 * 480);
}
void BM_Memcpy_View1XByRows(benchmark::State& state) {
    CopyBytes(state, 640 * 480, 640);
}
void BM_Memcpy_View10XByRows(benchmark::State& state) {
    CopyBytes(state, 705 * 662, 705);
}
void BM_PresentImage_1X(benchmark::State& state) {
    PresentAt(state, 1, 640, 480);
}
void BM_Memcpy_View10X(benchmark::State& state) {
    CopyBytes(state, 705 * 662);
}
void BM_PresentImage_10X(benchmark::State& state) {
    PresentAt(state, 10, 705, 662);
}
BENCHMARK(BM_Memcpy_View1X);
BENCHMARK(BM_Memcpy_View1XByRows);
BENCHMARK(BM_PresentImage_1X);
BENCHMARK(BM_Memcpy_View10X);
BENCHMARK(BM_Memcpy_View10XByRows);
BENCHMARK(BM_PresentImage_10X);

// Opening a 640 x 480 raw picture: read, take in and present.
void BM_LoadRawImage(benchmark::State& state) {
    TempDir dir;
    const std::string path = dir.write("bench.kiv", std::vector<std::uint8_t>(640 * 480, 5));
    ImageDocument doc;
    ScreenView screen{doc};
    BenchView view(705, 662);
    screen.Port = &view;
    screen.ZoomFactor = 1;
    for (auto _ : state) {
        LoadRawImage(doc, path);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadRawImage);

}  // namespace
