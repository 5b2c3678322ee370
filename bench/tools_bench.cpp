// The drawing tools on a 640 x 480 picture at 10X in a 705 x 662 view: a brush move and recording
// an undo step, each beside its yardstick in the same run.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_view.h"
#include "document/undo_history.h"
#include "screen/screen_view.h"
#include "tools/tool_machine.h"

using namespace quarn;

namespace {

// Yardstick of a brush move: the move presents the whole view again, then draws one segment.
void BM_Tools_PresentImage_10X(benchmark::State& state) {
    ImageDocument doc;
    ScreenView screen{doc};
    BenchView view(705, 662);
    screen.Port = &view;
    screen.ZoomFactor = 10;
    LoadBenchPicture(doc);
    for (auto _ : state) {
        screen.PresentImage();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Tools_PresentImage_10X);

// One move of a pen-15 brush stroke over 10 picture pixels (100 view pixels): PresentImage, the
// segment 150 view pixels wide on the view and 15 pixels wide on WorkBitmap.
void BM_Tools_BrushMove_Pen15_10X(benchmark::State& state) {
    ImageDocument doc;
    ScreenView screen{doc};
    BenchView view(705, 662);
    screen.Port = &view;
    screen.ZoomFactor = 10;
    LoadBenchPicture(doc);
    screen.PresentImage();
    doc.Tools.PenSize = 15;
    ToolMachine machine(doc, screen);
    machine.CurrentTool = Tool::Brush;
    machine.Press(PointerButton::Left, 300, 300);
    bool right = false;
    for (auto _ : state) {
        right = !right;
        machine.Move(right ? 400 : 300, 300);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Tools_BrushMove_Pen15_10X);

// Yardstick of the history's push, Undo and Redo: a memcpy of the picture's 307,200 bytes.
void BM_Tools_Memcpy_Picture(benchmark::State& state) {
    constexpr std::size_t count = 640 * 480;
    std::vector<std::uint8_t> from(count + 64, 7), to(count);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data() + 64, count);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Tools_Memcpy_Picture);

// Recording a 15-pixel brush stroke of 10 picture pixels as a release in a long session does: the
// full history shifts down by one (the top slot's storage freed for reuse), then the rectangle
// the stroke changed (the box round its path and pen), before and after, goes into the top slot.
// Goal: within 0.25x BM_Tools_Memcpy_Picture.
constexpr Rect kStrokeArea{300 - 15, 300 - 15, 310 + 15 + 1, 300 + 15 + 1};

void BM_History_PushStroke(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    UndoHistory& history = doc.History();
    history.TakeBase(doc);
    for (int i = 0; i < UndoHistory::kSlots; ++i) {
        history.ShiftWhenFull();
        history.Push(doc, kStrokeArea);
    }
    for (auto _ : state) {
        history.ShiftWhenFull();
        history.Push(doc, kStrokeArea);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_History_PushStroke);

// Undo and Redo of that stroke, the picture restored inside its rectangle (the screen following
// it is measured apart below). Goal: each within 0.25x BM_Tools_Memcpy_Picture.
void BM_History_UndoRedoStroke(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    UndoHistory& history = doc.History();
    history.TakeBase(doc);
    for (int i = 0; i < 5; ++i) history.Push(doc, kStrokeArea);
    for (auto _ : state) {
        history.StepBack(doc);
        history.StepForward(doc);
        benchmark::ClobberMemory();
    }
    state.counters["per step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 2,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_History_UndoRedoStroke);

// The same through the Edit menu's whole Undo and Redo: the restore and the screen (705 x 662 at
// 1X) following it.
void BM_History_UndoRedoStroke_WithView(benchmark::State& state) {
    ImageDocument doc;
    ScreenView screen{doc};
    BenchView view(705, 662);
    screen.Port = &view;
    screen.ZoomFactor = 1;
    LoadBenchPicture(doc);
    UndoHistory& history = doc.History();
    history.TakeBase(doc);
    for (int i = 0; i < 5; ++i) history.Push(doc, kStrokeArea);
    for (auto _ : state) {
        history.Undo(doc);
        history.Redo(doc);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_History_UndoRedoStroke_WithView);

}  // namespace
