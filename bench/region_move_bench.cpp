// A floating region in the window: moving a 256 x 256 region one pixel at 10X (the document's
// move, the screen's redraw of where the region was and where it went, and the 32-bit strips the
// view's paint draws) against the screen path's present of the same view with the region afloat;
// and what one region move's undo step keeps, against the region's own bytes.
#include <benchmark/benchmark.h>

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

// One region moved by (dx, dy) and placed on a fresh picture: the bytes the history holds for the
// step, and their ratio to the region's bytes.
void RegionMoveStep(benchmark::State& state, int dx, int dy) {
    std::size_t held = 0;
    for (auto _ : state) {
        ImageDocument doc;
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
BENCHMARK(BM_RegionMoveUndoStep_OnePixel);
BENCHMARK(BM_RegionMoveUndoStep_Far);

}  // namespace
