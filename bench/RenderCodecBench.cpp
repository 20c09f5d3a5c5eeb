/*
 * Times JPEG decoding and PNG encoding on synthetic pictures that both benchmarks fill through
 * Photo. Each benchmark prepares its picture before the timed loop, so only LoadImage or
 * PngWriter::Encode is measured. The noise starts from a fixed seed, so every run works on the
 * same pixels.
 */
#include "engine/render/JpegCodec.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture2D.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A picture with smooth areas and detail, closer to a photo than a flat colour.
engine::Texture2D& Photo(engine::Texture2D& t) {
    std::uint32_t seed = 12345;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top byte of seed gives noise from 0 to 0.2. The red ramp stays under 0.8, so
            // even with the noise added it stays below 1 and needs no clamping.
            const float noise = static_cast<float>(seed >> 24) / 255.0f * 0.2f;
            t.SetPixel(x, y,
                       engine::Color(static_cast<float>(x) / t.Width() * 0.8f + noise,
                                     static_cast<float>(y) / t.Height() * 0.8f, 0.5f + noise));
        }
    return t;
}

void BM_DecodeJpeg1024Yuv420(benchmark::State& state) {
    engine::Texture2D source(1024, 1024);
    const auto jpeg = engine::JpegCodec::Encode(Photo(source), 90, engine::JpegSubsampling::S420);
    engine::Texture2D target(1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(target.LoadImage(jpeg));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(jpeg.size()));
}
BENCHMARK(BM_DecodeJpeg1024Yuv420)->Unit(benchmark::kMillisecond);

void BM_EncodePngScreenshot(benchmark::State& state) {
    engine::Texture2D shot(1242, 2688);
    Photo(shot);
    const bool fast = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::PngWriter::Encode(shot, fast));
}
BENCHMARK(BM_EncodePngScreenshot)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
