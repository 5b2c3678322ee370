// Encoding and decoding a 640 x 480 indexed picture in memory through the JPEG, PNG and GIF codecs,
// each beside the library under it called the plain way on the same picture (its yardstick,
// bench/library_codecs.h): libpng's simplified API on the colour-mapped picture, libjpeg on RGB
// samples at the same quality, giflib's whole-file read. GIF writing has no yardstick. Our JPEG
// reading also quantises to 236 colours, which the plain libjpeg read does not: that ratio is
// quoted, not held to a target.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/bitmap.h"
#include "formats/gif_codec.h"
#include "formats/jpeg_codec.h"
#include "formats/png_codec.h"
#include "library_codecs.h"

using namespace quarn;

namespace {

// Smooth bands of indices with a little texture, under a palette of smooth colour ramps.
const Bitmap& BenchPicture() {
    static const Bitmap picture = [] {
        Bitmap p(640, 480, PixelFormat::Indexed8);
        Palette palette{};
        for (int i = 0; i < 256; ++i) palette[i] = PackColor(i, (i * 3) & 0xFF, 255 - i);
        p.setPalette(palette);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const double wave = 40 * std::sin(x / 37.0) + 30 * std::cos(y / 23.0);
                p.indexRow(y)[x] = static_cast<std::uint8_t>(
                    (x / 5 + y / 4 + static_cast<int>(wave) + ((x * 7 + y * 13) % 3)) & 0xFF);
            }
        return p;
    }();
    return picture;
}

template <typename Encode>
void OurEncode(benchmark::State& state, Encode encode) {
    const Bitmap& picture = BenchPicture();
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = encode(picture);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

template <typename Encode, typename Decode>
void OurDecode(benchmark::State& state, Encode encode, Decode decode) {
    const std::vector<std::uint8_t> bytes = encode(BenchPicture());
    for (auto _ : state) {
        Bitmap picture = decode(bytes);
        benchmark::DoNotOptimize(picture.indexRow(0));
    }
}

// A yardstick's run: the bytes it gives, counted as ours are.
template <typename Encode>
void LibraryEncode(benchmark::State& state, Encode encode) {
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes = encode();
        if (bytes.empty()) state.SkipWithError("the library wrote nothing");
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void BM_Png_Encode(benchmark::State& s) {
    OurEncode(s, EncodePng);
}
void BM_Png_Encode_Libpng(benchmark::State& s) {
    LibraryEncode(s, [] { return LibpngWriteIndexed(BenchPicture()); });
}
void BM_Png_Decode(benchmark::State& s) {
    OurDecode(s, EncodePng, DecodePng);
}
void BM_Png_Decode_Libpng(benchmark::State& s) {
    const std::vector<std::uint8_t> bytes = EncodePng(BenchPicture());
    std::vector<std::uint8_t> indices, colourMap;
    for (auto _ : s) {
        if (!LibpngReadIndexed(bytes, indices, colourMap)) s.SkipWithError("libpng refused it");
        benchmark::DoNotOptimize(indices.data());
    }
}

void BM_Jpeg_Encode(benchmark::State& s) {
    OurEncode(s, EncodeJpeg);
}
// libjpeg writes the same colours at the same quality from RGB samples, as ours does.
void BM_Jpeg_Encode_Libjpeg(benchmark::State& s) {
    const std::vector<std::uint8_t> rgb = RgbSamplesOf(BenchPicture());
    LibraryEncode(s, [&] { return LibjpegWriteRgb(rgb, 640, 480, 90); });
}
void BM_Jpeg_Decode(benchmark::State& s) {
    OurDecode(s, EncodeJpeg, DecodeJpeg);
}
void BM_Jpeg_Decode_Libjpeg(benchmark::State& s) {
    const std::vector<std::uint8_t> bytes = EncodeJpeg(BenchPicture());
    for (auto _ : s) {
        std::vector<std::uint8_t> rgb = LibjpegReadRgb(bytes);
        benchmark::DoNotOptimize(rgb.data());
    }
}

void BM_Gif_Encode(benchmark::State& s) {
    OurEncode(s, EncodeGif);
}
void BM_Gif_Decode(benchmark::State& s) {
    OurDecode(s, EncodeGif, DecodeGif);
}
void BM_Gif_Decode_Giflib(benchmark::State& s) {
    const std::vector<std::uint8_t> bytes = EncodeGif(BenchPicture());
    for (auto _ : s) {
        if (!GiflibReadAll(bytes)) s.SkipWithError("giflib refused it");
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_Png_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_Encode_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_Decode_Libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Encode_Libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Decode_Libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gif_Decode_Giflib)->Unit(benchmark::kMillisecond);
