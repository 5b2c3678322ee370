// A brush stroke on a 4000 x 3000 picture while a recovery copy of it is being written, beside the
// same stroke with no write: the stroke must reach the screen as quickly. One move of the stroke
// is the screen path's whole work for it: the tool's move (the view presented again and the
// segment drawn) and the 32-bit strips the view's paint then draws.
//
// The write runs on a thread of its own for the whole measurement, one copy after another, as the
// keeper's thread does (the copy's bytes, their checksum, the safe writer's file, sync and rename);
// its counter says how many copies were written while the stroke went on. On a machine with fewer
// free cores than threads the two compete for a core: compare CPU time as well as real time.
#include <benchmark/benchmark.h>

#include <atomic>
#include <optional>
#include <thread>

#include "bench_view.h"
#include "document/recovery_copy.h"
#include "document/recovery_keeper.h"
#include "screen/screen_view.h"
#include "screen/view_strips.h"
#include "support/temp_dir.h"
#include "tools/tool_machine.h"

using namespace quarn;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A 4000 x 3000 picture of varied indices under a palette of distinct colours.
Bitmap LargePicture() {
    Palette palette;
    for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, 255 - i, i / 2);
    Bitmap bitmap(kWidth, kHeight);
    bitmap.setPalette(palette);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
            bitmap.indexRow(y)[x] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
        }
    return bitmap;
}

// Recovery copies of the picture written one after another until stopped.
class BackgroundCopies {
public:
    explicit BackgroundCopies(const Bitmap& picture) {
        contents_.picture = picture;
        contents_.file = dir_.path("picture.kiv");
        contents_.fileFormat = 0;
        const std::string path = dir_.path("editor.qkr");
        thread_ = std::thread([this, path] {
            started_.store(true);
            while (!stop_.load()) {
                WriteRecoveryCopy(path, contents_);
                written_.fetch_add(1);
            }
        });
        // The stroke starts once the first write is under way.
        while (!started_.load()) std::this_thread::yield();
    }
    ~BackgroundCopies() {
        stop_.store(true);
        thread_.join();
    }
    int Written() const { return written_.load(); }

private:
    TempDir dir_;
    RecoveryContents contents_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> started_{false};
    std::atomic<int> written_{0};
    std::thread thread_;
};

// One move of a pen-15 brush stroke over 10 picture pixels at the given zoom in a 705 x 662 view,
// then the view's strips painted; with copies written meanwhile when `duringWrite`. The keeper's
// own copies never come due here (no timer ticks): the writes are the background thread's.
void StrokeMoves(benchmark::State& state, bool duringWrite) {
    const int zoom = static_cast<int>(state.range(0));
    ImageDocument doc;
    ScreenView screen{doc};
    BenchView view(705, 662);
    screen.Port = &view;
    screen.ZoomFactor = zoom;
    doc.InstallPicture(LargePicture());
    doc.MarkSaved();
    // The keeper follows the document as in the window: each move of the stroke tells it.
    TempDir keeperDir;
    RecoveryKeeper keeper(doc, keeperDir.path("keeper.qkr"));
    screen.PresentImage();
    doc.Tools.PenSize = 15;
    ToolMachine machine(doc, screen);
    machine.CurrentTool = Tool::Brush;
    machine.Press(PointerButton::Left, 300, 300);
    ViewStrips strips;
    const Bitmap& shown = screen.ViewBitmap;
    const int step = 10 * zoom;

    std::optional<BackgroundCopies> copies;
    if (duringWrite) copies.emplace(doc.WorkBitmap());
    bool right = false;
    for (auto _ : state) {
        right = !right;
        machine.Move(right ? 300 + step : 300, 300);
        for (int top = 0; top < shown.height(); top += ViewStrips::kRows)
            benchmark::DoNotOptimize(strips.render(shown, top, ViewStrips::kRows));
        benchmark::ClobberMemory();
    }
    if (copies) state.counters["copies written"] = copies->Written();
}

void BM_RecoveryStroke_NoWrite(benchmark::State& state) {
    StrokeMoves(state, false);
}
void BM_RecoveryStroke_DuringWrite(benchmark::State& state) {
    StrokeMoves(state, true);
}
BENCHMARK(BM_RecoveryStroke_NoWrite)->Arg(1)->Arg(10)->UseRealTime();
BENCHMARK(BM_RecoveryStroke_DuringWrite)->Arg(1)->Arg(10)->UseRealTime();

}  // namespace
