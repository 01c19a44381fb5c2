// Inverse DCT: IEEE 1180-1990 accuracy of all variants, SIMD against the scalar transcription,
// and the values of lone DC coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dsp/cpu_features.h"
#include "dsp/dsp_dispatch.h"
#include "dsp/idct.h"
#include "coefficient_blocks.h"
#include "support/test_seed.h"

namespace quillon {
namespace {

// Calls InitFloatInverseDct before each test.
class Idct : public ::testing::Test {
protected:
    void SetUp() override { InitFloatInverseDct(); }
};

// The random generator of IEEE 1180-1990: uniform integers in [-low, high].
class Ieee1180Random {
public:
    // Steps a linear congruential state and keeps 31 bits with the low bit cleared, so the
    // division lands in [0, 1). It then scales by low + high + 1 and shifts down by low. With low
    // = high = 5, x falls in [0, 11) and the result in -5..5.
    int Next(int low, int high) {
        state_ = state_ * 1103515245u + 12345u;
        const uint32_t i = state_ & 0x7ffffffeu;
        double x = static_cast<double>(i) / static_cast<double>(0x7fffffff);
        x *= low + high + 1;
        return static_cast<int>(x) - low;
    }

private:
    uint32_t state_ = 1;
};

// Separable reference in double precision: an 8-term sum over u along each row v using kBasis.m,
// then an 8-term sum over v down each column.
void InverseDctExact(const double in[64], double out[64]) {
    double tmp[64];
    for (int v = 0; v < 8; ++v)
        for (int x = 0; x < 8; ++x) {
            double s = 0;
            for (int u = 0; u < 8; ++u) s += kBasis.m[u][x] * in[8 * v + u];
            tmp[8 * v + x] = s;
        }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            double s = 0;
            for (int v = 0; v < 8; ++v) s += kBasis.m[v][y] * tmp[8 * v + x];
            out[8 * y + x] = s;
        }
}

// Rounds halves up, then clamps; 255.5 becomes 256 and is clamped to 255.
int Clamp(double v, int lo, int hi) {
    const double r = std::floor(v + 0.5);
    return r < lo ? lo : (r > hi ? hi : static_cast<int>(r));
}

struct Variant {
    const char* name;
    void (*fn)(int16_t*);
};

// The kernels the picture decoder runs for each variant, and the scalar reference.
const Variant kVariants[] = {
    {"variant1", GetInverseDct(kIdctVariantMmx)},
    {"variant2", GetInverseDct(kIdctVariantSse)},
    {"variant3", GetInverseDct(kIdctVariantFloat)},
    {"fixed-scalar", InverseDctFixedScalar},
};

TEST_F(Idct, Ieee1180Accuracy) {
    struct Range {
        int low, high, sign;
    };
    // Each pair gives the sample range -low..high; sign -1 negates every sample in that pass.
    const Range ranges[] = {{256, 255, 1}, {5, 5, 1}, {300, 300, 1}, {256, 255, -1}, {5, 5, -1}, {300, 300, -1}};
    constexpr int kBlocks = 10000;
    for (const Range& range : ranges) {
        struct Stats {
            double err_sum[64] = {};
            double sq_sum[64] = {};
            int peak = 0;
        };
        std::vector<Stats> stats(std::size(kVariants));
        Ieee1180Random rng;
        for (int n = 0; n < kBlocks; ++n) {
            double spatial[64], coef[64], exact[64];
            for (int i = 0; i < 64; ++i) spatial[i] = range.sign * rng.Next(range.low, range.high);
            ForwardDct(spatial, coef);
            Block in;
            for (int i = 0; i < 64; ++i) {
                // Coefficients are rounded and clamped to [-2048, 2047]. The clamped integers are
                // written back into coef, so the exact inverse and every variant start from the
                // same input.
                in[i] = static_cast<int16_t>(Clamp(coef[i], -2048, 2047));
                coef[i] = in[i];
            }
            InverseDctExact(coef, exact);
            for (size_t v = 0; v < std::size(kVariants); ++v) {
                Block out;
                std::memcpy(out, in, sizeof out);
                kVariants[v].fn(out);
                for (int i = 0; i < 64; ++i) {
                    // Kernel output is clamped to [-256, 255] like the reference before the error
                    // is taken.
                    const int test = out[i] < -256 ? -256 : (out[i] > 255 ? 255 : out[i]);
                    const int err = test - Clamp(exact[i], -256, 255);
                    stats[v].err_sum[i] += err;
                    stats[v].sq_sum[i] += double(err) * err;
                    stats[v].peak = std::max(stats[v].peak, std::abs(err));
                }
            }
        }
        for (size_t v = 0; v < std::size(kVariants); ++v) {
            SCOPED_TRACE(std::string(kVariants[v].name) + " range -" + std::to_string(range.low) + ".." +
                         std::to_string(range.high) + " sign " + std::to_string(range.sign));
            const Stats& s = stats[v];
            EXPECT_LE(s.peak, 1);
            double total_err = 0, total_sq = 0, worst_mse = 0, worst_mean = 0;
            for (int i = 0; i < 64; ++i) {
                worst_mse = std::max(worst_mse, s.sq_sum[i] / kBlocks);
                worst_mean = std::max(worst_mean, std::abs(s.err_sum[i]) / kBlocks);
                total_err += s.err_sum[i];
                total_sq += s.sq_sum[i];
            }
            // Limits checked: mean squared error per position at most 0.06 and overall at most
            // 0.02; mean error per position at most 0.015 and overall at most 0.0015; the peak
            // error above is at most 1.
            EXPECT_LE(worst_mse, 0.06);
            EXPECT_LE(total_sq / (64.0 * kBlocks), 0.02);
            EXPECT_LE(worst_mean, 0.015);
            EXPECT_LE(std::abs(total_err) / (64.0 * kBlocks), 0.0015);
        }
    }
}

TEST_F(Idct, ZeroBlockStaysZero) {
    for (const Variant& v : kVariants) {
        Block b = {};
        v.fn(b);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], 0) << v.name << " at " << i;
    }
}

TEST_F(Idct, LoneDcCoefficient) {
    struct Case {
        int16_t dc;
        int16_t fixed;  // variants 1 and 2
        int16_t flt;    // variant 3
    };
    // A lone DC comes out as dc/8 at every sample, so 8 gives 1 and 1024 gives 128. At 32767 the
    // fixed variants give 511 and the float one 255.
    const Case cases[] = {{0, 0, 0}, {8, 1, 1}, {1024, 128, 128}, {-1024, -128, -128}, {32767, 511, 255},
                          {-8, -1, -1}};
    for (const Case& c : cases) {
        for (const Variant& v : kVariants) {
            Block b = {};
            b[0] = c.dc;
            v.fn(b);
            // The expected value is chosen by whether the entry resolves to InverseDctFloat.
            const int16_t want = v.fn == InverseDctFloat ? c.flt : c.fixed;
            for (int i = 0; i < 64; ++i) ASSERT_EQ(b[i], want) << v.name << " dc " << c.dc << " at " << i;
        }
    }
}

TEST_F(Idct, FloatRoundsHalfToEven) {
    // DC 20 is 2.5 everywhere, -12 is -1.5.
    const struct {
        int16_t dc, want;
    } cases[] = {{20, 2}, {-12, -2}, {12, 2}, {-20, -2}};
    for (const auto& c : cases) {
        Block b = {};
        b[0] = c.dc;
        InverseDctFloat(b);
        for (int i = 0; i < 64; ++i) ASSERT_EQ(b[i], c.want) << "dc " << c.dc;
    }
}

TEST_F(Idct, FloatMismatchOnlyBlockBecomesZero) {
    Block b = {};
    // A lone 1 at index 63 must leave the whole block zero.
    b[63] = 1;
    InverseDctFloat(b);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], 0) << i;
    // Any other lone value there is transformed.
    Block d = {};
    d[63] = 200;
    InverseDctFloat(d);
    bool any = false;
    for (int i = 0; i < 64; ++i) any |= d[i] != 0;
    EXPECT_TRUE(any);
}

TEST_F(Idct, FloatClampsExtremeInputs) {
    // Fixed seed 7; any int16 input must come out within [-256, 255].
    std::mt19937 rng(7);
    for (int n = 0; n < 2000; ++n) {
        Block b;
        for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(rng());
        InverseDctFloat(b);
        for (int i = 0; i < 64; ++i) ASSERT_TRUE(b[i] >= -256 && b[i] <= 255);
    }
}


TEST_F(Idct, SimdMatchesScalarBitForBit) {
#if !defined(QUILLON_HAVE_X86_SIMD)
    GTEST_SKIP() << "no SIMD kernels in this build";
#else
    const uint32_t seed = vexlo::test::TestSeed();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Variant simd[] = {{"variant1-sse2", InverseDctMmxSse2}, {"variant2-sse2", InverseDctSseSse2}};
    for (int n = 0; n < 100000; ++n) {
        // Padded so that a stray store shows in the guard words.
        alignas(64) int16_t in[64 + 16];
        // The whole 80 words are compared, including the 8 guard words on each side of the block.
        for (int16_t& g : in) g = 0x5a5a;
        FillAdversarial(rng, n, in + 8);
        alignas(64) int16_t want[80];
        std::memcpy(want, in, sizeof want);
        InverseDctFixedScalar(want + 8);
        for (const Variant& v : simd) {
            alignas(64) int16_t got[80];
            std::memcpy(got, in, sizeof got);
            // got + 8 sits 16 bytes past a 64-byte boundary, so the block is 16-byte aligned.
            v.fn(got + 8);
            ASSERT_EQ(0, std::memcmp(got, want, sizeof got)) << v.name << " block " << n;
        }
    }
#endif
}

TEST_F(Idct, DispatchFollowsVariantAndScalarHook) {
    // Variants 3 and 0 both resolve to the float kernel. Variants 1 and 2 resolve to the fixed
    // scalar kernel while scalar is forced, and to the SSE2 kernels in a SIMD build once it is
    // cleared.
    EXPECT_EQ(GetInverseDct(3), &InverseDctFloat);
    EXPECT_EQ(GetInverseDct(0), &InverseDctFloat);
    SetForceScalarKernels(true);
    EXPECT_EQ(GetInverseDct(1), &InverseDctFixedScalar);
    EXPECT_EQ(GetInverseDct(2), &InverseDctFixedScalar);
    SetForceScalarKernels(false);
#if defined(QUILLON_HAVE_X86_SIMD)
    EXPECT_EQ(GetInverseDct(1), &InverseDctMmxSse2);
    EXPECT_EQ(GetInverseDct(2), &InverseDctSseSse2);
#endif
}

TEST(CpuFeatures, VariantChoice) {
    CpuFeatures f;
    // No features selects 3, MMX alone selects 1, and adding sse_or_mmx_ext selects 2.
    EXPECT_EQ(ChooseIdctVariant(f), 3);
    f.mmx = true;
    EXPECT_EQ(ChooseIdctVariant(f), 1);
    f.sse_or_mmx_ext = true;
    EXPECT_EQ(ChooseIdctVariant(f), 2);
#if defined(__x86_64__)
    // Every x86-64 processor has SSE.
    EXPECT_EQ(ChooseIdctVariant(ProbeCpuFeatures()), 2);
#endif
}

}  // namespace
}  // namespace quillon
