// A floating region in the window: moving a 256 x 256 region one pixel at 10X (the document's
// move, the screen's redraw of where the region was and where it went, and the 32-bit strips the
// view's paint draws) against the screen path's present of the same view with the region afloat;
// and what one region move's undo step keeps, against the region's own bytes.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_view.h"
#include "document/selection_area.h"
#include "screen/screen_view.h"
#include "screen/view_strips.h"
#include "tools/region_edits.h"

using namespace quarn;

namespace {

constexpr int kViewWidth = 705;
constexpr int kViewHeight = 662;
constexpr int kRegion = 256;

// The bench picture at 10X, scrolled to a 256 x 256 region lifted from (100, 100) and floating.
struct FloatingView {
    ImageDocument doc;
    ScreenView screen{doc};
    BenchView view{kViewWidth, kViewHeight};
    ViewStrips strips;

    FloatingView() {
        screen.Port = &view;
        screen.ZoomFactor = 10;
        LoadBenchPicture(doc);
        doc.Tools.BackgroundIndex = 0;
        screen.ViewOffsetX = 1000 + 10 * 20;
        screen.ViewOffsetY = 1000 + 10 * 20;
        screen.PresentImage();
        SelectArea(doc, {100, 100, 100 + kRegion, 100 + kRegion});
        LiftSelection(doc, false);
        screen.PresentImage();
    }
    // What the view's paint draws of the screen picture.
    void Paint() {
        const Bitmap& shown = screen.ViewBitmap;
        for (int top = 0; top < shown.height(); top += ViewStrips::kRows) {
            benchmark::DoNotOptimize(strips.render(shown, top, ViewStrips::kRows));
        }
        benchmark::ClobberMemory();
    }
};

void BM_FloatingRegion_Present_10X(benchmark::State& state) {
    FloatingView v;
    for (auto _ : state) {
        v.screen.PresentImage();
        v.Paint();
    }
}
BENCHMARK(BM_FloatingRegion_Present_10X);

void BM_FloatingRegion_MoveOnePixel_10X(benchmark::State& state) {
    FloatingView v;
    int dx = 1;
    for (auto _ : state) {
        MoveFloatingRegion(v.doc, dx, 0);
        dx = -dx;
        v.Paint();
    }
}
BENCHMARK(BM_FloatingRegion_MoveOnePixel_10X);

// The bench picture's size and palette, every index drawn at random: nothing for the packing to
// find, the worst case of what an undo step keeps.
void LoadNoisePicture(ImageDocument& doc) {
    LoadBenchPicture(doc);
    Bitmap noise = doc.WorkBitmap();
    std::mt19937 random(7);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.indexRow(y)[x] = static_cast<std::uint8_t>(random() >> 24);
    doc.InstallPicture(std::move(noise));
}

// One region moved by (dx, dy) and placed on a fresh picture: the bytes the history holds for the
// step, and their ratio to the region's bytes. Measured: one pixel 0.13x on the bench picture and
// 1.008x on noise (the span once, what it became worked out from it); far 0.32x and 2.004x on noise
// (each rectangle's before once, the placed area's after pointing at the hole's before; the 0.004
// is the band lengths and the storage's slack).
void RegionMoveStep(benchmark::State& state, int dx, int dy, bool noise = false) {
    std::size_t held = 0;
    for (auto _ : state) {
        ImageDocument doc;
        if (noise)
            LoadNoisePicture(doc);
        else
            LoadBenchPicture(doc);
        doc.History().Reset();
        const std::size_t before = doc.History().HeldBytes();
        SelectArea(doc, {100, 100, 100 + kRegion, 100 + kRegion});
        LiftSelection(doc, false);
        MoveFloatingRegion(doc, dx, dy);
        PlaceFloatingRegion(doc);
        held = doc.History().HeldBytes() - before;
        benchmark::DoNotOptimize(held);
    }
    const double regionBytes = double{kRegion} * kRegion;
    state.counters["step_bytes"] = static_cast<double>(held);
    state.counters["region_bytes"] = regionBytes;
    state.counters["step_per_region"] = static_cast<double>(held) / regionBytes;
}
void BM_RegionMoveUndoStep_OnePixel(benchmark::State& state) {
    RegionMoveStep(state, 1, 0);
}
void BM_RegionMoveUndoStep_Far(benchmark::State& state) {
    RegionMoveStep(state, 280, 120);
}
void BM_RegionMoveUndoStep_OnePixelNoise(benchmark::State& state) {
    RegionMoveStep(state, 1, 0, true);
}
void BM_RegionMoveUndoStep_FarNoise(benchmark::State& state) {
    RegionMoveStep(state, 280, 120, true);
}
BENCHMARK(BM_RegionMoveUndoStep_OnePixel);
BENCHMARK(BM_RegionMoveUndoStep_Far);
BENCHMARK(BM_RegionMoveUndoStep_OnePixelNoise);
BENCHMARK(BM_RegionMoveUndoStep_FarNoise);

}  // namespace
