// Opening a 4000 x 3000 indexed BMP in memory: the file's bytes to the document and the first
// screen picture of a 705 x 662 view, beside its yardstick, the BMP decode alone. Goal: the open
// path within 2x the decode.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <utility>
#include <vector>

#include "bench_view.h"
#include "document/picture_formats.h"
#include "document/undo_history.h"
#include "formats/bmp_codec.h"
#include "resident_memory.h"
#include "screen/screen_view.h"
#include "tools/tool_machine.h"

using namespace quarn;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Hands freed memory back to the system between iterations (outside the timing), so each one
// touches fresh pages as an open in a new process does, the yardstick and the path alike.
void ReturnFreedMemory(benchmark::State& state) {
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

// A picture of runs of colours, as game pictures are: bands of one index a few pixels long.
const std::vector<std::uint8_t>& LargeBmp() {
    static const std::vector<std::uint8_t> bytes = [] {
        Bitmap picture(kWidth, kHeight, PixelFormat::Indexed8);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.indexRow(y)[x] = static_cast<std::uint8_t>((x / 37 + y / 23 * 7) & 0xFF);
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, 255 - i, (i * 5) & 0xFF);
        picture.setPalette(palette);
        return EncodeBmp(picture);
    }();
    return bytes;
}

void BM_Open4000x3000_DecodeBmp(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = LargeBmp();
    for (auto _ : state) {
        ReturnFreedMemory(state);
        Bitmap picture = DecodeBmp(bytes);
        benchmark::DoNotOptimize(picture.indexRow(0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Open4000x3000_DecodeBmp)->Unit(benchmark::kMillisecond);

// The file's bytes as its read leaves them, in storage of their own that the open takes over.
UnsetBytes ReadLargeBmp(benchmark::State& state) {
    state.PauseTiming();
    malloc_trim(0);
    const std::vector<std::uint8_t>& bytes = LargeBmp();
    UnsetBytes read(bytes.begin(), bytes.end());
    state.ResumeTiming();
    return read;
}

// The BMP's bytes decoded into a fresh document whose screen, at 1X in view, follows it.
void OpenAtOneX(ImageDocument& doc, ScreenView& screen, BenchView& view, const UnsetBytes& bytes) {
    screen.Port = &view;
    screen.ZoomFactor = 1;
    TakeInPicture(doc, DecodeBmp(bytes));
}

// Load image's work after the file is read: decode, take the picture in (the one picture with its
// palette) and the screen presenting it. Each iteration opens into a fresh document, as a start
// with a file named on the command line does. The file's read is outside the timing, as it is
// outside the yardstick's.
void BM_Open4000x3000_BmpToScreen(benchmark::State& state) {
    for (auto _ : state) {
        UnsetBytes bytes = ReadLargeBmp(state);
        ImageDocument doc;
        ScreenView screen{doc};
        BenchView view(705, 662);
        OpenAtOneX(doc, screen, view, bytes);
        benchmark::DoNotOptimize(screen.ViewBitmap.indexRow(0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Open4000x3000_BmpToScreen)->Unit(benchmark::kMillisecond);

// Memory, not time: twelve short brush strokes (pen 15, 30 pixels each, in the part on show) on
// the opened 4000 x 3000 picture, as a user makes them, each released and recorded by the undo
// history. Counters: the resident memory they add and the bytes the history holds. Goal: at most
// 10 MB more than after the open.
void BM_Open4000x3000_TwelveStrokesMemory(benchmark::State& state) {
    double added = 0;
    double held = 0;
    for (auto _ : state) {
        UnsetBytes bytes = ReadLargeBmp(state);
        ImageDocument doc;
        ScreenView screen{doc};
        BenchView view(705, 662);
        OpenAtOneX(doc, screen, view, bytes);
        malloc_trim(0);
        const double opened = ResidentBytes();
        doc.Tools.PenSize = 15;
        ToolMachine machine(doc, screen);
        machine.CurrentTool = Tool::Brush;
        for (int i = 0; i < 12; ++i) {
            const int x = 40 + 50 * i;
            const int y = 60 + 40 * (i % 4);
            machine.Press(PointerButton::Left, x, y);
            machine.Move(x + 10, y + 5);
            machine.Move(x + 20, y + 12);
            machine.Release(PointerButton::Left, x + 30, y + 15);
            machine.Move(x + 40, y + 20);  // the pointer moves on
        }
        added = ResidentBytes() - opened;
        held = static_cast<double>(doc.History().HeldBytes());
        benchmark::DoNotOptimize(doc.Pixels().data());
    }
    state.counters["added_MB"] = added / (1024 * 1024);
    state.counters["history_KB"] = held / 1024;
}
BENCHMARK(BM_Open4000x3000_TwelveStrokesMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
