// The yardstick of every path that looks at each pixel once (flood fill, the depth change): a
// 256-entry byte-table pass over the 640 x 480 bench picture, out[i] = table[in[i]], the least any
// per-pixel pass costs. One copy serves every benchmark file, so it is measured once a run.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench_view.h"

namespace quarn {

namespace {

void BM_TablePass_Picture(benchmark::State& state) {
    ImageDocument doc;
    LoadBenchPicture(doc);
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(255 - i);
    const std::size_t count = doc.Pixels().size();
    std::vector<std::uint8_t> out(count);
    const std::uint8_t* in = doc.Pixels().data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.data());
        for (std::size_t i = 0; i < count; ++i) out[i] = table[in[i]];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_TablePass_Picture);

}  // namespace

}  // namespace quarn
