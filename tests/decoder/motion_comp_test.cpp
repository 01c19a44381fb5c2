// Motion-compensation kernels: the SIMD table against the scalar one on seeded random planes,
// every case and both widths, with the untouched destination bytes and the read footprint checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dsp/dsp_dispatch.h"
#include "dsp/motion_comp.h"
#include "support/test_seed.h"

namespace quillon {
namespace {

struct Trial {
    int width;       // 8 or 16
    int half_case;   // 0..7
    ptrdiff_t lx;    // vertical neighbour distance
    ptrdiff_t lx2;   // row step
    int h;
    int x, y;        // destination and source position (source rows counted in lx2 steps)
};

// Source sized so that the kernel's footprint ends exactly at the end of the buffer: a read
// past it is a heap overflow under AddressSanitizer.
std::vector<uint8_t> MakeSource(std::mt19937& rng, const Trial& t, size_t* origin) {
    const bool right = (t.half_case & 2) != 0, below = (t.half_case & 1) != 0;
    const size_t start = static_cast<size_t>(t.y) * t.lx2 + t.x;
    const size_t last = start + static_cast<size_t>(t.h - 1) * t.lx2 + (below ? t.lx : 0) + t.width - 1 + (right ? 1 : 0);
    std::vector<uint8_t> src(last + 1);
    for (uint8_t& b : src) b = static_cast<uint8_t>(rng());
    *origin = start;
    return src;
}

void RunTrial(std::mt19937& rng, const Trial& t, const MotionCompKernels& simd, const MotionCompKernels& scalar,
              const std::string& what) {
    size_t origin = 0;
    const std::vector<uint8_t> src = MakeSource(rng, t, &origin);
    const std::vector<uint8_t> src_copy = src;
    // Destination with guard rows and columns around the rectangle.
    const size_t dst_size = static_cast<size_t>(t.h + 2) * t.lx2 + 64;
    std::vector<uint8_t> base(dst_size);
    for (uint8_t& b : base) b = static_cast<uint8_t>(rng());
    const size_t dst_origin = static_cast<size_t>(t.lx2) + 16;
    std::vector<uint8_t> want = base, got = base;
    scalar.Get(t.width, t.half_case)(want.data() + dst_origin, src.data() + origin, t.lx, t.lx2, t.h);
    simd.Get(t.width, t.half_case)(got.data() + dst_origin, src.data() + origin, t.lx, t.lx2, t.h);
    ASSERT_EQ(src, src_copy) << what;
    for (size_t i = 0; i < dst_size; ++i) {
        const bool inside = i >= dst_origin && (i - dst_origin) / t.lx2 < static_cast<size_t>(t.h) &&
                            (i - dst_origin) % t.lx2 < static_cast<size_t>(t.width);
        if (!inside) {
            ASSERT_EQ(want[i], base[i]) << what << " scalar wrote outside at " << i;
        }
        ASSERT_EQ(got[i], want[i]) << what << " byte " << i;
    }
}

TEST(MotionComp, SimdMatchesScalarForEveryCaseAndWidth) {
    if (!HaveSimdKernels()) GTEST_SKIP() << "no SIMD kernels in this build";
    const uint32_t seed = vexlo::test::TestSeed();
    std::mt19937 rng(seed);
    SetForceScalarKernels(false);
    const MotionCompKernels& simd = GetMotionCompKernels();
    const MotionCompKernels& scalar = ScalarMotionCompKernels();
    ASSERT_NE(&simd, &scalar);
    for (int width : {8, 16}) {
        for (int half_case = 0; half_case < 8; ++half_case) {
            for (int n = 0; n < 200; ++n) {
                const ptrdiff_t line = width == 16 ? 48 + 16 * (rng() % 3) : 24 + 8 * (rng() % 3);
                Trial t;
                t.width = width;
                t.half_case = half_case;
                // Frame (lx = lx2 = line), field of a frame (lx = lx2 = 2 line), interleaved halves
                // (lx = line, lx2 = 2 line).
                switch (n % 3) {
                case 0: t.lx = line; t.lx2 = line; break;
                case 1: t.lx = 2 * line; t.lx2 = 2 * line; break;
                default: t.lx = line; t.lx2 = 2 * line; break;
                }
                t.h = (n & 4) ? 16 : (n & 8) ? 4 : 8;
                t.x = static_cast<int>(rng() % (line - width - 1));
                t.y = static_cast<int>(rng() % 4);
                RunTrial(rng, t, simd, scalar,
                         "seed " + std::to_string(seed) + " width " + std::to_string(width) + " case " +
                             std::to_string(half_case) + " trial " + std::to_string(n));
            }
        }
    }
}

// The one-step formulas of the averaging cases equal the two-stage rounding: predict, then
// average with the destination rounding up.
TEST(MotionComp, AveragingCasesEqualTwoStageRounding) {
    const MotionCompKernels& k = ScalarMotionCompKernels();
    const uint32_t seed = vexlo::test::TestSeed();
    std::mt19937 rng(seed);
    constexpr ptrdiff_t kLine = 40;
    for (int n = 0; n < 300; ++n) {
        std::vector<uint8_t> src(kLine * 20);
        for (uint8_t& b : src) b = static_cast<uint8_t>(rng() % 4 == 0 ? 255 * (rng() & 1) : rng());
        std::vector<uint8_t> dst(kLine * 20);
        for (uint8_t& b : dst) b = static_cast<uint8_t>(rng());
        for (int half = 0; half < 4; ++half) {
            std::vector<uint8_t> once = dst, pred(dst.size());
            k.w16[4 + half](once.data(), src.data(), kLine, kLine, 16);
            k.w16[half](pred.data(), src.data(), kLine, kLine, 16);
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 16; ++c) {
                    const size_t i = r * kLine + c;
                    ASSERT_EQ(once[i], (dst[i] + pred[i] + 1) >> 1) << "seed " << seed << " case " << 4 + half;
                }
        }
    }
}

TEST(MotionComp, KnownValues) {
    // 2x2 neighbourhood 10, 11 / 13, 17 and destination 100.
    uint8_t src[2 * 17] = {};
    src[0] = 10;
    src[1] = 11;
    src[17] = 13;
    src[18] = 17;
    const struct {
        int half_case, want;
    } cases[] = {{0, 10}, {1, 12}, {2, 11}, {3, 13}, {4, 55}, {5, 56}, {6, 56}, {7, 57}};
    for (bool scalar_only : {true, false}) {
        SetForceScalarKernels(scalar_only);
        const MotionCompKernels& k = GetMotionCompKernels();
        for (const auto& c : cases) {
            uint8_t dst[8] = {100, 100, 100, 100, 100, 100, 100, 100};
            k.w8[c.half_case](dst, src, 17, 17, 1);
            EXPECT_EQ(dst[0], c.want) << "case " << c.half_case << (scalar_only ? " scalar" : " simd");
        }
    }
    SetForceScalarKernels(false);
    EXPECT_EQ(MotionCompCase(-1, -1, false), 3);
    EXPECT_EQ(MotionCompCase(-2, 1, true), 5);
    EXPECT_EQ(MotionCompCase(3, 0, true), 6);
}

}  // namespace
}  // namespace quillon
