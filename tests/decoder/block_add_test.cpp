// Block store kernels: SIMD against scalar on seeded random blocks (full int16 range and
// decoder-like values), bytes around the 8x8 area untouched.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/block_add.h"
#include "dsp/dsp_dispatch.h"

namespace quillon {
namespace {

TEST(BlockAddTest, SimdMatchesScalar) {
#if !defined(QUILLON_HAVE_X86_SIMD)
    GTEST_SKIP() << "no SIMD kernels in this build";
#else
    const uint32_t seed = std::random_device{}();
    std::mt19937 rng(seed);
    const BlockAddKernels& simd = Sse2BlockAddKernels();
    const BlockAddKernels& scalar = ScalarBlockAddKernels();
    constexpr ptrdiff_t kStride = 40;
    for (int n = 0; n < 4000; ++n) {
        alignas(16) int16_t block[64];
        for (int16_t& v : block)
            v = static_cast<int16_t>(n % 2 ? static_cast<int>(rng() % 1024) - 512 : static_cast<int>(rng()));
        std::vector<uint8_t> base(kStride * 10);
        for (uint8_t& b : base) b = static_cast<uint8_t>(rng());
        for (int which = 0; which < 2; ++which) {
            std::vector<uint8_t> want = base, got = base;
            const ptrdiff_t at = kStride + 4;
            (which ? scalar.add : scalar.put_intra)(want.data() + at, kStride, block);
            (which ? simd.add : simd.put_intra)(got.data() + at, kStride, block);
            ASSERT_EQ(want, got) << "seed " << seed << " block " << n << (which ? " add" : " intra");
            for (size_t i = 0; i < base.size(); ++i) {
                const ptrdiff_t off = static_cast<ptrdiff_t>(i) - at;
                const bool inside = off >= 0 && off / kStride < 8 && off % kStride < 8;
                if (!inside) {
                    ASSERT_EQ(want[i], base[i]) << "seed " << seed << " wrote outside at " << i;
                }
            }
        }
    }
#endif
}

TEST(BlockAddTest, ClampsBothWays) {
    for (bool scalar_only : {true, false}) {
        SetForceScalarKernels(scalar_only);
        const BlockAddKernels& k = GetBlockAddKernels();
        int16_t block[64] = {};
        block[0] = 200;
        block[1] = -200;
        block[2] = 32767;
        block[3] = -32768;
        block[4] = 5;
        uint8_t dst[64];
        for (uint8_t& b : dst) b = 100;
        k.put_intra(dst, 8, block);
        EXPECT_EQ(dst[0], 255);
        EXPECT_EQ(dst[1], 0);
        EXPECT_EQ(dst[2], 255);
        EXPECT_EQ(dst[3], 0);
        EXPECT_EQ(dst[4], 133);
        EXPECT_EQ(dst[5], 128);
        for (uint8_t& b : dst) b = 100;
        k.add(dst, 8, block);
        EXPECT_EQ(dst[0], 255);
        EXPECT_EQ(dst[1], 0);
        EXPECT_EQ(dst[2], 255);
        EXPECT_EQ(dst[3], 0);
        EXPECT_EQ(dst[4], 105);
        EXPECT_EQ(dst[5], 100);
    }
    SetForceScalarKernels(false);
}

}  // namespace
}  // namespace quillon
