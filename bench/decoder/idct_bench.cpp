// Blocks per second of each inverse DCT kernel, on a mix of sparse and dense coefficient blocks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "dsp/idct.h"

namespace {

// There are 1024 blocks of 64 coefficients each, 131072 int16 values in all.
constexpr int kBlocks = 1024;

std::vector<int16_t> MakeBlocks() {
    std::vector<int16_t> blocks(64 * kBlocks, 0);
    std::mt19937 rng(1180);
    for (int b = 0; b < kBlocks; ++b) {
        // Like decoded blocks: a DC value and a few low-frequency coefficients, some dense ones.
        int16_t* x = &blocks[64 * b];
        // Every eighth block is fully dense; the others set only their first 1 to 10 coefficients.
        // Values lie in [-256, 255], and the fixed seed repeats the same set each run.
        const int count = b % 8 == 0 ? 64 : 1 + static_cast<int>(rng() % 10);
        for (int i = 0; i < count; ++i) x[i] = static_cast<int16_t>(static_cast<int>(rng() % 512) - 256);
    }
    return blocks;
}

void Run(benchmark::State& state, void (*fn)(int16_t*)) {
    // This runs before any kernel, whichever fn is being measured.
    quillon::InitFloatInverseDct();
    const std::vector<int16_t> source = MakeBlocks();
    // Static storage keeps the 256 KB buffer off the stack, and alignas(64) aligns it to 64 bytes.
    alignas(64) static int16_t work[64 * kBlocks];
    for (auto _ : state) {
        // The kernels transform blocks in place, so the input is restored from source outside the
        // timed region. Without this, later iterations would transform already-transformed data.
        state.PauseTiming();
        std::memcpy(work, source.data(), sizeof work);
        state.ResumeTiming();
        for (int b = 0; b < kBlocks; ++b) fn(work + 64 * b);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks);
    // Each iteration processes kBlocks blocks, so the rate is in blocks per second.
    state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlocks,
                                                    benchmark::Counter::kIsRate);
}

void BM_FixedScalar(benchmark::State& s) { Run(s, quillon::InverseDctFixedScalar); }
void BM_Float(benchmark::State& s) { Run(s, quillon::InverseDctFloat); }
BENCHMARK(BM_FixedScalar);
BENCHMARK(BM_Float);
#if defined(QUILLON_HAVE_X86_SIMD)
void BM_Variant1Sse2(benchmark::State& s) { Run(s, quillon::InverseDctMmxSse2); }
void BM_Variant2Sse2(benchmark::State& s) { Run(s, quillon::InverseDctSseSse2); }
BENCHMARK(BM_Variant1Sse2);
BENCHMARK(BM_Variant2Sse2);
#endif

}  // namespace
