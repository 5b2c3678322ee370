// A recovery copy's cost to the window thread on a 4000 x 3000 picture, beside a plain copy of its
// bytes (its yardstick), and its cost when nothing is unsaved. The copy's bytes and file are made
// on the keeper's own thread, outside the measured time.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "document/image_document.h"
#include "document/recovery_keeper.h"
#include "support/temp_dir.h"

using namespace quarn;

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Passes over 64 MB, so that neither the picture nor its copy is left in the caches: a recovery
// copy is taken after painting and a write of the copy before it went through the caches.
void EvictCaches() {
    static std::vector<std::uint8_t> sweep(64u << 20, 1);
    for (std::size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = static_cast<std::uint8_t>(sweep[i] + 1);
    benchmark::ClobberMemory();
}

// Yardstick: the picture's 12,000,000 index bytes copied once, from and to memory out of the
// caches.
void BM_Memcpy_RecoveryPicture(benchmark::State& state) {
    const std::size_t count = static_cast<std::size_t>(kWidth) * kHeight;
    std::vector<std::uint8_t> from(count + 64, 7), to(count);
    for (auto _ : state) {
        state.PauseTiming();
        EvictCaches();
        state.ResumeTiming();
        std::memcpy(to.data(), from.data() + 64, count);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_Memcpy_RecoveryPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

struct UnsavedPicture {
    TempDir dir;
    ImageDocument doc;
    RecoveryKeeper keeper{doc, dir.path("editor.qkr")};
    UnsavedPicture() {
        doc.StartPicture(kWidth, kHeight);
        doc.History().TakeBase(doc);
        doc.MarkSaved();
    }
};

// The window thread's share of one recovery copy: the picture taken and handed over.
void BM_RecoveryCopy_WindowThreadShare(benchmark::State& state) {
    UnsavedPicture p;
    for (auto _ : state) {
        state.PauseTiming();
        p.keeper.Finish();  // the previous copy's write is the keeper thread's, not measured
        // A change of one pixel: a copy of a picture back at its saved state is never written.
        const std::uint8_t index = static_cast<std::uint8_t>(p.doc.Pixels()[0] + 1);
        p.doc.WriteIndices({0, 0, 1, 1}, &index);
        p.doc.MarkEdited();
        EvictCaches();
        state.ResumeTiming();
        p.keeper.CopyNow();
    }
    p.keeper.Finish();
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * static_cast<std::size_t>(kWidth) * kHeight));
}
BENCHMARK(BM_RecoveryCopy_WindowThreadShare)->Unit(benchmark::kMillisecond)->UseRealTime();

// No unsaved changes: the timer's look costs nothing and copies nothing.
void BM_RecoveryCopy_NothingUnsaved(benchmark::State& state) {
    UnsavedPicture p;
    for (auto _ : state) {
        p.keeper.Tick();
        benchmark::DoNotOptimize(p.keeper.DueIn());
    }
}
BENCHMARK(BM_RecoveryCopy_NothingUnsaved);

}  // namespace
