// One 720x576 4:2:0 frame to RGB24: chroma up-sampling and colour conversion, scalar and SIMD.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/chroma_upsample.h"
#include "dsp/colour_convert.h"
#include "dsp/cpu_features.h"

namespace {

// The chroma planes are half of each dimension, so 360 x 288 samples per plane; the vertical step
// doubles that to 360 x 576 and the horizontal step to 720 x 576.
constexpr int kWidth = 720, kHeight = 576;
constexpr quillon::ColourCoefficients kPlain = {0, 8192, 14516, -2819, -5850, 11485};

struct Frame {
    // The source planes are y (720 x 576), cb and cr (a quarter of that, 103680 bytes each), then
    // the half-size and full-size chroma intermediates and three output bytes per pixel (1244160
    // bytes).
    std::vector<uint8_t> y, cb, cr, cb422, cr422, cb444, cr444, rgb;
    Frame()
        : y(kWidth * kHeight), cb(kWidth * kHeight / 4), cr(kWidth * kHeight / 4), cb422(kWidth * kHeight / 2),
          cr422(kWidth * kHeight / 2), cb444(kWidth * kHeight), cr444(kWidth * kHeight), rgb(3 * kWidth * kHeight) {
        // A fixed seed gives each run and each kernel set the same input; only the source planes
        // are filled, because the rest are overwritten on every iteration.
        std::mt19937 rng(5);
        for (auto* p : {&y, &cb, &cr})
            for (uint8_t& b : *p) b = static_cast<uint8_t>(rng());
    }
};

// The frame is allocated and filled once, outside the timed loop. The horizontal pass reads the
// vertical pass's output, so the two steps must stay in this order.
void Run(benchmark::State& state, const quillon::ChromaKernels& k, quillon::ColourRowKernel row) {
    Frame f;
    for (auto _ : state) {
        quillon::UpsampleChromaVertical(f.cb.data(), f.cb422.data(), kWidth / 2, kHeight / 2, false, k);
        quillon::UpsampleChromaVertical(f.cr.data(), f.cr422.data(), kWidth / 2, kHeight / 2, false, k);
        quillon::UpsampleChromaHorizontal(f.cb422.data(), f.cb444.data(), kWidth / 2, kHeight, k);
        quillon::UpsampleChromaHorizontal(f.cr422.data(), f.cr444.data(), kWidth / 2, kHeight, k);
        quillon::ConvertFrameToBgr24(f.rgb.data(), f.y.data(), f.cb444.data(), f.cr444.data(), kWidth, kHeight, kPlain,
                                     row);
        // ClobberMemory keeps the compiler from dropping the writes to the output buffers as
        // unused.
        benchmark::ClobberMemory();
    }
    // kIsRate divides the iteration count by the elapsed time, giving frames per second.
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameToRgbScalar(benchmark::State& s) { Run(s, quillon::ScalarChromaKernels(), quillon::ConvertRowScalar); }
BENCHMARK(BM_FrameToRgbScalar)->Unit(benchmark::kMicrosecond);
#if defined(QUILLON_HAVE_X86_SIMD)
void BM_FrameToRgbSse2(benchmark::State& s) { Run(s, quillon::Sse2ChromaKernels(), quillon::ConvertRowSse2); }
BENCHMARK(BM_FrameToRgbSse2)->Unit(benchmark::kMicrosecond);
void BM_FrameToRgbAvx2(benchmark::State& s) {
    // This case is skipped with an error on processors without AVX2. Chroma still uses the SSE2
    // kernels; only the row conversion differs.
    if (!quillon::CpuSupportsAvx2()) return s.SkipWithError("no AVX2");
    Run(s, quillon::Sse2ChromaKernels(), quillon::ConvertRowAvx2);
}
BENCHMARK(BM_FrameToRgbAvx2)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
