// The undo history on a large picture: what twelve Fill clicks that each change every pixel of a
// 16384 x 4096 picture leave held, and how long undoing each takes beside the fill itself.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>

#include "bench_view.h"
#include "document/undo_history.h"
#include "resident_memory.h"
#include "screen/screen_view.h"
#include "tools/tool_machine.h"

using namespace quarn;

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Twelve Fill clicks on a blank 16384 x 4096 picture shown at 1X, each with the next index, so each
// changes every pixel and is recorded as a step of the whole picture; then the twelve undos the
// history allows (eleven: the first fill's base went with the shift). Counters: the resident
// memory and the history's held bytes the fills add (goal: at most 64 MB), the mean fill click
// (the fill, its step recorded, the screen following) and the mean and slowest undo (goal: each
// at most 1.5x the fill).
void BM_History_TwelveWholeFills_16384x4096(benchmark::State& state) {
    constexpr int kWidth = 16384;
    constexpr int kHeight = 4096;
    double added = 0;
    double held = 0;
    double fillMs = 0;
    double undoMs = 0;
    double slowestUndoMs = 0;
    for (auto _ : state) {
        ImageDocument doc;
        ScreenView screen{doc};
        BenchView view(705, 662);
        screen.Port = &view;
        screen.ZoomFactor = 1;
        doc.StartPicture(kWidth, kHeight);
        screen.PresentImage();
        malloc_trim(0);
        const double started = ResidentBytes();
        ToolMachine machine(doc, screen);
        machine.CurrentTool = Tool::Fill;
        fillMs = 0;
        for (int i = 1; i <= 12; ++i) {
            doc.ChooseCurrentColor(i);
            const auto start = std::chrono::steady_clock::now();
            machine.Press(PointerButton::Left, 100, 100);
            machine.Release(PointerButton::Left, 100, 100);
            fillMs += MillisecondsSince(start);
            if (doc.WorkBitmap().indexRow(kHeight - 1)[kWidth - 1] != i)
                state.SkipWithError("a fill did not reach the whole picture");
        }
        fillMs /= 12;
        added = ResidentBytes() - started;
        held = static_cast<double>(doc.History().HeldBytes());
        undoMs = 0;
        slowestUndoMs = 0;
        int undos = 0;
        while (doc.History().CanUndo()) {
            const auto start = std::chrono::steady_clock::now();
            doc.History().Undo(doc);
            const double took = MillisecondsSince(start);
            undoMs += took;
            slowestUndoMs = std::max(slowestUndoMs, took);
            ++undos;
            // The fills were 1 to 12; the top slot after eleven undos is the second fill's.
            if (doc.WorkBitmap().indexRow(kHeight - 1)[kWidth - 1] != 12 - undos)
                state.SkipWithError("an undo did not give back the fill before it");
        }
        undoMs /= std::max(undos, 1);
        benchmark::DoNotOptimize(doc.WorkBitmap().indexRow(0));
    }
    state.counters["added_MB"] = added / (1024 * 1024);
    state.counters["history_MB"] = held / (1024 * 1024);
    state.counters["fill_ms"] = fillMs;
    state.counters["undo_ms"] = undoMs;
    state.counters["slowest_undo_ms"] = slowestUndoMs;
    state.counters["slowest_undo_per_fill"] = slowestUndoMs / fillMs;
}
BENCHMARK(BM_History_TwelveWholeFills_16384x4096)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
