// The raw layout guesser on file sizes up to 64 MiB (target: well under 1 ms, whatever the size),
// beside its yardstick: nothing but the size arithmetic, one 64-bit remainder for every header and
// every width the guesser considers, with no sorting and no list. Reading and writing an 800 x 600
// picture through its layout stand beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "formats/raw_layout.h"

using namespace quarn;

namespace {

constexpr std::int64_t kHeaders[] = {0, 4, 8, 16, 32, 64, 128, 256, 512, 768, 1024};

// File sizes: 64 MiB exactly (a power of two: many factorisations), a highly composite pixel count
// (8! x 1600) after a 1024-byte header, and the 800 x 600 picture after a 4-byte header.
constexpr std::int64_t kSizes[] = {64LL << 20, 40320LL * 1600 + 1024, 480004};

void BM_GuessRawLayouts(benchmark::State& state) {
    const std::int64_t size = kSizes[state.range(0)];
    const std::uint8_t start[16] = {0x20, 0x03, 0x58, 0x02};
    for (auto _ : state) benchmark::DoNotOptimize(GuessRawLayouts(size, start));
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(BM_GuessRawLayouts)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_GuessRawLayouts_Yardstick_SizeArithmetic(benchmark::State& state) {
    const std::int64_t size = kSizes[state.range(0)];
    for (auto _ : state) {
        std::int64_t fits = 0;
        for (const std::int64_t header : kHeaders) {
            std::int64_t pixels = size - header;
            benchmark::DoNotOptimize(pixels);
            for (std::int64_t width = 8; width <= 16384; width += 8) fits += pixels % width == 0;
        }
        benchmark::DoNotOptimize(fits);
    }
    state.SetLabel(std::to_string(size) + " bytes");
}
BENCHMARK(BM_GuessRawLayouts_Yardstick_SizeArithmetic)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond);

std::vector<std::uint8_t> PictureFile() {
    std::vector<std::uint8_t> file(480004);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    return file;
}

void BM_ReadRawLayout_800x600(benchmark::State& state) {
    const std::vector<std::uint8_t> file = PictureFile();
    for (auto _ : state) benchmark::DoNotOptimize(ReadRawLayout(file, {800, 600, 4, 0}));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_ReadRawLayout_800x600);

void BM_WriteRawLayout_800x600(benchmark::State& state) {
    const RawPicture raw = ReadRawLayout(PictureFile(), {800, 600, 4, 0});
    for (auto _ : state) benchmark::DoNotOptimize(WriteRawLayout(raw, raw.picture));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 480004));
}
BENCHMARK(BM_WriteRawLayout_800x600);

// The least either can cost: one allocation and one copy of the file's bytes.
void BM_RawLayout_Yardstick_Copy(benchmark::State& state) {
    const std::vector<std::uint8_t> file = PictureFile();
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(file.size());
        std::memcpy(copy.data(), file.data(), file.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_RawLayout_Yardstick_Copy);

}  // namespace
