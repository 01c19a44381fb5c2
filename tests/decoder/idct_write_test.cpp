// The write kernels (inverse DCT straight into the plane) of every level equal the transform
// followed by the clamped store, on seeded random blocks, legal and adversarial; they write
// nothing outside their 8x8 areas, leave their blocks all zero and touch nothing around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "coefficient_blocks.h"
#include "dsp/cpu_features.h"
#include "dsp/dsp_dispatch.h"
#include "dsp/idct.h"
#include "dsp/idct_write.h"
#include "support/test_seed.h"

namespace quillon {
namespace {

struct KernelSet {
    std::string name;
    IdctWriteKernels kernels;
    InverseDctFunction transform;  // the reference transform
};

std::vector<KernelSet> Sets() {
    InitFloatInverseDct();
    std::vector<KernelSet> sets;
    for (bool scalar : {true, false}) {
        SetForceScalarKernels(scalar);
        for (int variant : {kIdctVariantMmx, kIdctVariantSse, kIdctVariantFloat}) {
            sets.push_back({std::string(scalar ? "scalar" : "best") + " variant " + std::to_string(variant),
                            GetIdctWriteKernels(variant),
                            variant == kIdctVariantFloat ? InverseDctFloat : InverseDctFixedScalar});
        }
    }
    SetForceScalarKernels(false);
#if defined(QUILLON_HAVE_X86_SIMD)
    sets.push_back({"sse2", Sse2FixedIdctWriteKernels(), InverseDctFixedScalar});
    if (CpuSupportsAvx2()) sets.push_back({"avx2", Avx2FixedIdctWriteKernels(), InverseDctFixedScalar});
#endif
    return sets;
}

// The reference: transform a copy, then add or store with clamping.
void Reference(const KernelSet& set, bool intra, uint8_t* dst, ptrdiff_t stride, const int16_t* block) {
    alignas(64) int16_t t[64];
    std::memcpy(t, block, sizeof t);
    set.transform(t);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            uint8_t& d = dst[r * stride + c];
            const int v = intra ? t[8 * r + c] + 128 : d + t[8 * r + c];
            d = uint8_t(std::clamp(v, 0, 255));
        }
}

// A block with guard words on both sides.
struct GuardedBlock {
    static constexpr int16_t kGuard = 0x5a5a;
    alignas(64) int16_t words[64 + 32];
    int16_t* block() { return words + 16; }
    GuardedBlock() { std::fill(std::begin(words), std::end(words), kGuard); }
    bool Intact() const {
        for (int i = 0; i < 16; ++i)
            if (words[i] != kGuard || words[80 + i] != kGuard) return false;
        return true;
    }
    bool Cleared() const {
        return std::all_of(words + 16, words + 80, [](int16_t v) { return v == 0; });
    }
};

// A block whose coefficients lie in its first `rows` rows.
void Fill(std::mt19937& rng, int trial, int rows, Block b) {
    switch (trial % 4) {
    case 0: FillLegal(rng, 256, b); break;
    case 1: FillLegal(rng, 12, b); break;  // typical residuals: few coefficients
    default: FillAdversarial(rng, trial / 4, b); break;
    }
    std::fill(b + 8 * rows, b + 64, int16_t{0});
}

TEST(IdctWrite, KernelsEqualTransformThenStore) {
    const uint32_t seed = vexlo::test::TestSeed();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    constexpr int kStride = 48, kRows = 24;
    for (const KernelSet& set : Sets()) {
        SCOPED_TRACE(set.name);
        for (int trial = 0; trial < 3000; ++trial) {
            SCOPED_TRACE("trial " + std::to_string(trial));
            const bool intra = trial & 1;
            const bool pair = trial & 2;
            std::vector<uint8_t> plane(kStride * kRows);
            for (uint8_t& v : plane) v = uint8_t(rng());
            std::vector<uint8_t> want = plane;
            GuardedBlock b0, b1;
            const int rows = (trial / 32) % 2 ? kIdctRows : 1 + int(rng() % kIdctRows);
            Fill(rng, trial, rows, b0.block());
            Fill(rng, trial + 1, rows, b1.block());
            // Field rows (stride twice the line) or frame rows; the second area beside the
            // first, or elsewhere with its own stride.
            const ptrdiff_t stride = (trial & 4) ? 2 * kStride : kStride;
            const int at0 = 2 * kStride + 3;
            const int at1 = (trial & 8) ? at0 + 8 : 3 * kStride + 30;
            const ptrdiff_t stride1 = (trial & 8) ? stride : ((trial & 16) ? kStride : 2 * kStride);
            Reference(set, intra, want.data() + at0, stride, b0.block());
            if (pair) {
                Reference(set, intra, want.data() + at1, stride1, b1.block());
                (intra ? set.kernels.put_pair : set.kernels.add_pair)(plane.data() + at0, stride, plane.data() + at1,
                                                                      stride1, b0.block(), b1.block(), rows);
                ASSERT_TRUE(b1.Cleared() && b1.Intact());
            } else {
                (intra ? set.kernels.put : set.kernels.add)(plane.data() + at0, stride, b0.block(), rows);
            }
            ASSERT_TRUE(b0.Cleared() && b0.Intact());
            ASSERT_TRUE(plane == want) << (intra ? "put" : "add") << (pair ? " pair" : "");
        }
    }
}

TEST(IdctWrite, DispatchFollowsVariantAndScalarHook) {
    SetForceScalarKernels(true);
    EXPECT_EQ(GetIdctWriteKernels(1).add, ScalarFixedIdctWriteKernels().add);
    EXPECT_EQ(GetIdctWriteKernels(2).add_pair, ScalarFixedIdctWriteKernels().add_pair);
    EXPECT_NE(GetIdctWriteKernels(3).add, ScalarFixedIdctWriteKernels().add);
    SetForceScalarKernels(false);
#if defined(QUILLON_HAVE_X86_SIMD)
    const IdctWriteKernels& best = CpuSupportsAvx2() ? Avx2FixedIdctWriteKernels() : Sse2FixedIdctWriteKernels();
    EXPECT_EQ(GetIdctWriteKernels(1).put_pair, best.put_pair);
    EXPECT_EQ(GetIdctWriteKernels(2).put_pair, best.put_pair);
#endif
}

}  // namespace
}  // namespace quillon
