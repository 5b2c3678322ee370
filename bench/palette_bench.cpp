// The palette operations on the 640 x 480 bench picture, each beside its yardstick in the same
// run: swap, move and merge beside BM_TablePass_Picture (yardsticks.cpp), the usage count beside
// BM_Count256_Picture (operations_bench.cpp). Then matching a photo-like true-colour picture into
// a 256-entry palette, plain and Floyd-Steinberg; scripts/compare-match sets these beside another
// library's matching of the same picture.
#include <benchmark/benchmark.h>

#include "bench_view.h"
#include "match_picture.h"
#include "operations/palette_match.h"
#include "operations/palette_ops.h"

using namespace quarn;

namespace {

constexpr std::int64_t kPictureBytes = 640 * 480;

void BM_PaletteUsage(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    Bitmap picture = doc.WorkBitmap();
    for (auto _ : state) {
        UsageCounts counts = CountUsage(picture);
        benchmark::DoNotOptimize(counts.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_PaletteUsage);

void BM_PaletteSwap_Remap(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    Bitmap picture = doc.WorkBitmap();
    for (auto _ : state) {
        SwapEntries(picture, 3, 200);
        benchmark::DoNotOptimize(picture.indexRow(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_PaletteSwap_Remap);

void BM_PaletteMove_Remap(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    Bitmap picture = doc.WorkBitmap();
    for (auto _ : state) {
        MoveEntries(picture, 20, 99, 150);
        benchmark::DoNotOptimize(picture.indexRow(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_PaletteMove_Remap);

// Every other entry repeats the one before it, so each merge moves half the pixels (and a repeat
// merge still makes the whole pass).
void BM_PaletteMerge_Remap(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    Bitmap picture = doc.WorkBitmap();
    Palette palette = picture.palette();
    for (int i = 1; i < 256; i += 2) palette[i] = palette[i - 1];
    picture.setPalette(palette);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MergeDuplicateEntries(picture));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_PaletteMerge_Remap);

// The whole call, as a command makes it: the matcher's tables, the result's storage and the pass.
// Or, kept, the same picture again with the matcher of the call before, as a batch of pictures
// under one palette reuses it: the boxes and cells are settled, only the look-ups and the searches
// of split cells are left.
enum class Matcher { MadeEachCall, Kept };

void MatchPhoto(benchmark::State& state, Dithering dithering, Matcher matcher) {
    const Bitmap picture = PhotoLikePicture();
    const Palette palette = BenchMatchPalette();
    PaletteMatcher kept(palette, {});
    benchmark::DoNotOptimize(MatchToPalette(picture, kept, dithering).indexRow(0));
    for (auto _ : state) {
        Bitmap result = matcher == Matcher::Kept
                            ? MatchToPalette(picture, kept, dithering)
                            : MatchToPalette(picture, palette, {dithering, {}});
        benchmark::DoNotOptimize(result.indexRow(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPictureBytes);
    state.counters["input_checksum"] = MatchInputChecksum(picture, palette);
}

void BM_MatchToPalette_Plain(benchmark::State& state) {
    MatchPhoto(state, Dithering::None, Matcher::MadeEachCall);
}
void BM_MatchToPalette_FloydSteinberg(benchmark::State& state) {
    MatchPhoto(state, Dithering::FloydSteinberg, Matcher::MadeEachCall);
}
void BM_MatchToPalette_PlainReused(benchmark::State& state) {
    MatchPhoto(state, Dithering::None, Matcher::Kept);
}
void BM_MatchToPalette_FloydSteinbergReused(benchmark::State& state) {
    MatchPhoto(state, Dithering::FloydSteinberg, Matcher::Kept);
}
BENCHMARK(BM_MatchToPalette_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchToPalette_FloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchToPalette_PlainReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchToPalette_FloydSteinbergReused)->Unit(benchmark::kMillisecond);

// The same picture against every entry in turn (NearestIndex per distinct colour): what the
// pruned search saves.
void BM_MatchToPalette_BruteForce(benchmark::State& state) {
    const Bitmap picture = PhotoLikePicture();
    const Palette palette = BenchMatchPalette();
    for (auto _ : state) {
        Bitmap result = picture;
        result.setPalette(palette);
        result.setFormat(PixelFormat::Indexed8);
        benchmark::DoNotOptimize(result.indexRow(0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPictureBytes);
}
BENCHMARK(BM_MatchToPalette_BruteForce)->Unit(benchmark::kMillisecond);

}  // namespace
