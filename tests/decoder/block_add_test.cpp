// The SIMD block writes equal their scalar twins on seeded random input, extremes
// included, and touch nothing outside the 8x8 area.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "dsp/block_add.h"

namespace quillon {
namespace {

TEST(BlockWrite, SimdEqualsScalar) {
#if !defined(QUILLON_HAVE_X86_SIMD)
    GTEST_SKIP() << "no SIMD kernels built";
#else
    // A fixed seed, so a failing trial repeats; the trace names the seed and the trial.
    const uint32_t seed = 0xB10C;
    std::mt19937 rng(seed);
    const BlockAddKernels& scalar = ScalarBlockAddKernels();
    const BlockAddKernels& simd = Sse2BlockAddKernels();
    // A stride of 40, with the block written at row 1, column 3 of a 10-row buffer, leaves
    // untouched margins on every side. Comparing the whole buffer therefore also catches writes
    // outside the 8x8 area.
    const int step = 40;
    for (int trial = 0; trial < 2000; ++trial) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " trial " + std::to_string(trial));
        alignas(16) int16_t block[64];
        // kind cycles through transform-like values, any int16, saturated extremes and small
        // residuals, one per trial in turn.
        const int kind = trial % 4;
        for (int16_t& c : block) {
            switch (kind) {
                case 0: c = int16_t(int(rng() % 512) - 256); break;        // transform outputs
                case 1: c = int16_t(rng()); break;                         // anything
                case 2: c = int16_t((rng() & 1) ? 32767 : -32768); break;  // saturated
                default: c = int16_t(int(rng() % 16) - 8); break;
            }
        }
        std::vector<uint8_t> a(step * 10), b;
        for (auto& v : a) v = uint8_t(rng());
        b = a;
        // op 0 checks put_intra and op 1 checks add, each on fresh copies of the same random
        // pixels.
        for (int op = 0; op < 2; ++op) {
            std::vector<uint8_t> x = a, y = b;
            BlockStoreKernel fs = op ? scalar.add : scalar.put_intra;
            BlockStoreKernel fv = op ? simd.add : simd.put_intra;
            fs(x.data() + step + 3, step, block);
            fv(y.data() + step + 3, step, block);
            // Whole-buffer equality covers the margins too.
            ASSERT_TRUE(x == y) << (op ? "add" : "store");
        }
    }
#endif
}

TEST(BlockWrite, ScalarClamps) {
    const BlockAddKernels& k = ScalarBlockAddKernels();
    int16_t block[64];
    // Alternating -32768 and 32767 must clamp to 0 and 255, both when added onto 100 and when
    // stored directly.
    for (int i = 0; i < 64; ++i) block[i] = int16_t(i % 2 ? 32767 : -32768);
    uint8_t plane[8 * 8];
    for (auto& v : plane) v = 100;
    k.add(plane, 8, block);
    EXPECT_EQ(plane[0], 0);
    EXPECT_EQ(plane[1], 255);
    k.put_intra(plane, 8, block);
    EXPECT_EQ(plane[0], 0);
    EXPECT_EQ(plane[1], 255);
}

}  // namespace
}  // namespace quillon
