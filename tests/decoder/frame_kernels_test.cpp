// Chroma up-sampling and colour conversion kernels: SIMD against scalar on seeded random planes
// (guard bytes included), and the filters' and formulas' worked values.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dsp/chroma_upsample.h"
#include "dsp/colour_convert.h"
#include "dsp/cpu_features.h"
#include "dsp/dsp_dispatch.h"
#include "support/test_seed.h"

namespace quillon {
namespace {

constexpr ColourCoefficients kPlain = {0, 8192, 14516, -2819, -5850, 11485};
// Over 8192 these are 1.164 (255/219), 2.017, -0.392, -0.813 and 1.596, the studio-range gains,
// with luma offset 16; Y 16 maps to 0 and Y 235 to 255.
constexpr ColourCoefficients kScaled = {16, 9539, 16525, -3209, -6660, 13075};
// Bytes of pattern on each side of every output buffer; a kernel writing past either end changes
// them.
constexpr int kGuard = 32;

// Called only inside the x86 SIMD block, so builds without that block would otherwise warn that it
// is unused.
[[maybe_unused]] std::vector<uint8_t> RandomBytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// Output buffer with guard bytes on both sides, filled with a pattern.
struct Guarded {
    // The vector holds n plus two guards, all 0xA5; data() skips the leading guard. Comparing
    // whole byte vectors therefore checks the guards too.
    explicit Guarded(size_t n) : bytes(n + 2 * kGuard, 0xA5) {}
    uint8_t* data() { return bytes.data() + kGuard; }
    bool GuardsIntact() const {
        for (int i = 0; i < kGuard; ++i)
            if (bytes[i] != 0xA5 || bytes[bytes.size() - 1 - i] != 0xA5) return false;
        return true;
    }
    std::vector<uint8_t> bytes;
};

class FrameKernels : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here means no SIMD test runs, and TestSeed is not read, on builds without SIMD
        // kernels.
        if (!HaveSimdKernels()) GTEST_SKIP() << "no SIMD kernels in this build";
        // The seed is printed with every failure so a failing random plane can be reproduced.
        seed_ = vexlo::test::TestSeed();
        rng_.seed(seed_);
    }
    std::string Seed() const { return "seed " + std::to_string(seed_); }
    uint32_t seed_ = 0;
    std::mt19937 rng_;
};

#if defined(QUILLON_HAVE_X86_SIMD)
template <class Kernel>
struct Named {
    const char* name;
    Kernel fn;
};

// The SIMD kernels of one kind that this processor can run, by level.
template <class Kernel>
std::vector<Named<Kernel>> SimdLevels(Kernel sse2, Kernel avx2, Kernel avx512) {
    std::vector<Named<Kernel>> v = {{"sse2", sse2}};
    if (CpuSupportsAvx2()) v.push_back({"avx2", avx2});
    if (CpuSupportsAvx512()) v.push_back({"avx512", avx512});
    return v;
}

using RowKernel = Named<ColourRowKernel>;
using ChromaSet = Named<const ChromaKernels*>;
using Row422Kernel = Named<ColourRow422Kernel>;

std::vector<RowKernel> SimdRowKernels() { return SimdLevels(ConvertRowSse2, ConvertRowAvx2, ConvertRowAvx512); }

std::vector<ChromaSet> SimdChromaKernels() {
    return SimdLevels(&Sse2ChromaKernels(), &Avx2ChromaKernels(), &Avx512ChromaKernels());
}

std::vector<Row422Kernel> SimdRow422Kernels() {
    return SimdLevels(ConvertRow422Sse2, ConvertRow422Avx2, ConvertRow422Avx512);
}

TEST_F(FrameKernels, VerticalUpsamplingSimdMatchesScalar) {
    // Widths that are not multiples of the vector sizes (23, 63, 65, 130) exercise the tail
    // handling. Both the frame filter and the field filter run, each producing twice as many rows.
    for (int width : {8, 24, 360, 23, 960, 63, 64, 65, 130}) {
        for (int rows : {4, 8, 144, 30}) {
            for (bool progressive : {true, false}) {
                const auto src = RandomBytes(rng_, static_cast<size_t>(width) * rows);
                // The output has two rows for each source row.
                Guarded want(2 * src.size());
                UpsampleChromaVertical(src.data(), want.data(), width, rows, progressive, ScalarChromaKernels());
                for (const ChromaSet& set : SimdChromaKernels()) {
                    Guarded got(2 * src.size());
                    UpsampleChromaVertical(src.data(), got.data(), width, rows, progressive, *set.fn);
                    ASSERT_EQ(want.bytes, got.bytes) << Seed() << " " << set.name << " width " << width << " rows " << rows;
                    ASSERT_TRUE(got.GuardsIntact());
                }
            }
        }
    }
}

TEST_F(FrameKernels, HorizontalUpsamplingSimdMatchesScalar) {
    // Odd widths such as 9, 41, 73 and 961 leave a remainder after the vector loop.
    for (int width : {8, 9, 24, 40, 41, 72, 73, 360, 961}) {
        const int rows = 5;
        const auto src = RandomBytes(rng_, static_cast<size_t>(width) * rows);
        Guarded want(2 * src.size());
        UpsampleChromaHorizontal(src.data(), want.data(), width, rows, ScalarChromaKernels());
        for (const ChromaSet& set : SimdChromaKernels()) {
            Guarded got(2 * src.size());
            UpsampleChromaHorizontal(src.data(), got.data(), width, rows, *set.fn);
            ASSERT_EQ(want.bytes, got.bytes) << Seed() << " " << set.name << " width " << width;
            ASSERT_TRUE(got.GuardsIntact());
        }
    }
}

// Converting from half-width chroma equals widening the chroma rows first, then converting.
TEST_F(FrameKernels, HalfWidthChromaConversionMatchesWidenThenConvert) {
    for (const ColourCoefficients& k : {kPlain, kScaled}) {
        for (int width : {16, 32, 48, 64, 80, 96, 720, 1920}) {
            const int half = width / 2;
            auto y = RandomBytes(rng_, width), cb = RandomBytes(rng_, half), cr = RandomBytes(rng_, half);
            // Every third chroma sample is forced to 0 or 255 so the colour sums overflow and must
            // be clamped.
            for (int i = 0; i < half; i += 3) {
                cb[i] = rng_() & 1 ? 0 : 255;
                cr[i] = rng_() & 1 ? 0 : 255;
            }
            std::vector<uint8_t> wide_cb(width), wide_cr(width);
            UpsampleChromaHorizontal(cb.data(), wide_cb.data(), half, 1, ScalarChromaKernels());
            UpsampleChromaHorizontal(cr.data(), wide_cr.data(), half, 1, ScalarChromaKernels());
            Guarded want(3 * width), scalar(3 * width);
            // The reference widens Cb and Cr with the scalar horizontal filter, then converts at
            // full width. Both the scalar and the SIMD half-width kernels must match it byte for
            // byte.
            ConvertRowScalar(want.data(), y.data(), wide_cb.data(), wide_cr.data(), width, k);
            ConvertRow422Scalar(scalar.data(), y.data(), cb.data(), cr.data(), width, k);
            ASSERT_EQ(want.bytes, scalar.bytes) << Seed() << " scalar width " << width;
            ASSERT_TRUE(scalar.GuardsIntact());
            for (const Row422Kernel& kernel : SimdRow422Kernels()) {
                Guarded got(3 * width);
                kernel.fn(got.data(), y.data(), cb.data(), cr.data(), width, k);
                ASSERT_EQ(want.bytes, got.bytes) << Seed() << " " << kernel.name << " width " << width;
                ASSERT_TRUE(got.GuardsIntact()) << kernel.name;
            }
        }
    }
}

TEST_F(FrameKernels, ColourConversionSimdMatchesScalar) {
    for (const ColourCoefficients& k : {kPlain, kScaled}) {
        // Widths 1, 23, 31 and 47 are narrower than, or not a multiple of, the vector widths; 63,
        // 64 and 65 straddle one.
        for (int width : {16, 720, 1, 23, 47, 32, 31, 63, 64, 65, 100}) {
            const int height = 6;
            const size_t n = static_cast<size_t>(width) * height;
            auto y = RandomBytes(rng_, n), cb = RandomBytes(rng_, n), cr = RandomBytes(rng_, n);
            // Extremes, where the channel sums leave 0..255.
            for (size_t i = 0; i < n; i += 3) {
                cb[i] = rng_() & 1 ? 0 : 255;
                cr[i] = rng_() & 1 ? 0 : 255;
            }
            Guarded want(3 * n);
            ConvertFrameToBgr24(want.data(), y.data(), cb.data(), cr.data(), width, height, k, ConvertRowScalar);
            for (const RowKernel& kernel : SimdRowKernels()) {
                Guarded got(3 * n);
                ConvertFrameToBgr24(got.data(), y.data(), cb.data(), cr.data(), width, height, k, kernel.fn);
                ASSERT_EQ(want.bytes, got.bytes) << Seed() << " " << kernel.name << " width " << width;
                ASSERT_TRUE(got.GuardsIntact()) << kernel.name;
            }
        }
    }
}

TEST_F(FrameKernels, ColourConversionSimdCoversEveryInput) {
    // Every (Y, Cb, Cr) for a few Y values, every (Cb, Cr) pair once.
    for (const ColourCoefficients& k : {kPlain, kScaled}) {
        for (int yv : {0, 15, 16, 17, 128, 235, 255}) {
            // One row of 65536 pixels: the low byte of the index is Cb and the high byte is Cr, so
            // each of the 256x256 pairs occurs exactly once.
            std::vector<uint8_t> y(65536, static_cast<uint8_t>(yv)), cb(65536), cr(65536);
            for (int i = 0; i < 65536; ++i) {
                cb[i] = static_cast<uint8_t>(i & 255);
                cr[i] = static_cast<uint8_t>(i >> 8);
            }
            std::vector<uint8_t> want(3 * 65536);
            ConvertRowScalar(want.data(), y.data(), cb.data(), cr.data(), 65536, k);
            for (const RowKernel& kernel : SimdRowKernels()) {
                std::vector<uint8_t> got(3 * 65536);
                kernel.fn(got.data(), y.data(), cb.data(), cr.data(), 65536, k);
                ASSERT_EQ(want, got) << kernel.name << " y " << yv;
            }
        }
    }
}
#endif

TEST(FrameKernelValues, HorizontalRamp) {
    for (bool scalar : {true, false}) {
        // Both the scalar path and the dispatched path run through GetChromaKernels. The force is
        // cleared at the end so later tests are not left on the scalar path.
        SetForceScalarKernels(scalar);
        const int c = 40;
        std::vector<uint8_t> s(c), d(2 * c);
        for (int i = 0; i < c; ++i) s[i] = static_cast<uint8_t>(2 * i);
        // Even outputs copy the source. Odd outputs of the ramp 2i are expected to be 2i+1, the
        // rounded mean of the two neighbours.
        UpsampleChromaHorizontal(s.data(), d.data(), c, 1, GetChromaKernels());
        for (int i = 0; i < c; ++i) {
            EXPECT_EQ(d[2 * i], 2 * i);
            EXPECT_EQ(d[2 * i + 1], i < c - 8 ? 2 * i + 1 : 2 * i) << i;
        }
    }
    SetForceScalarKernels(false);
}

TEST(FrameKernelValues, FieldFilterKeepsFieldsApart) {
    const int width = 24, n = 16;
    std::vector<uint8_t> in(width * n), out(2 * width * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < width; ++c) in[r * width + c] = r % 2 ? 255 : 0;
    for (bool scalar : {true, false}) {
        SetForceScalarKernels(scalar);
        UpsampleChromaVertical(in.data(), out.data(), width, n, false, GetChromaKernels());
        for (int r = 4; r < 2 * n - 4; ++r)
            for (int c = 0; c < width; ++c) ASSERT_EQ(out[r * width + c], r % 2 ? 255 : 0) << "row " << r;
        // The ends borrow from the other field.
        EXPECT_EQ(out[1 * width], (5 * 255 + 4) >> 3);
        EXPECT_EQ(out[(2 * n - 1) * width], (7 * 255 + 4) >> 3);
        // The frame filter mixes them.
        UpsampleChromaVertical(in.data(), out.data(), width, n, true, GetChromaKernels());
        // The frame filter gives row 2 as (in[0] + 3*in[1] + 2)>>2 = (0 + 765 + 2)>>2 = 191.
        EXPECT_EQ(out[2 * width], (3 * 255 + 2) >> 2);
    }
    SetForceScalarKernels(false);
}

TEST(FrameKernelValues, FrameFilterRows) {
    // Column of 0, 4, 8, ...: out[2i] = (in[i-1] + 3 in[i] + 2) >> 2, out[2i+1] = (3 in[i] + in[i+1] + 2) >> 2.
    const int n = 8;
    std::vector<uint8_t> in(n), out(2 * n);
    for (int i = 0; i < n; ++i) in[i] = static_cast<uint8_t>(4 * i);
    UpsampleChromaVertical(in.data(), out.data(), 1, n, true, ScalarChromaKernels());
    // The edges repeat the end samples. out[0] = (0+0+2)>>2 = 0, out[1] = (0+4+2)>>2 = 1, and
    // out[15] = (3*28+28+2)>>2 = 28.
    const uint8_t want[16] = {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 28};
    for (int i = 0; i < 2 * n; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

TEST(FrameKernelValues, ColourExamples) {
    struct Case {
        const ColourCoefficients* k;
        uint8_t y, cb, cr;
        uint8_t b, g, r;
    };
    // Worked values with kPlain: Y 0, Cb 255 gives B = 1.772*127 ≈ 225, while G falls below 0 and
    // clamps. Y 255, Cb 0, Cr 255 gives B ≈ 255-226.8 = 28, G ≈ 255+44.0-90.7 = 208, and R clamps
    // to 255.
    const Case cases[] = {
        {&kPlain, 128, 128, 128, 128, 128, 128},
        {&kPlain, 0, 255, 128, 225, 0, 0},
        {&kScaled, 235, 128, 128, 255, 255, 255},
        {&kScaled, 16, 128, 128, 0, 0, 0},
        {&kPlain, 255, 0, 255, 28, 208, 255},
    };
    for (bool scalar : {true, false}) {
        SetForceScalarKernels(scalar);
        for (const Case& c : cases) {
            // 16 pixels so that the SIMD path runs; the case sits in the middle.
            uint8_t y[16], cb[16], cr[16], bgr[48];
            for (int i = 0; i < 16; ++i) {
                y[i] = cb[i] = cr[i] = 128;
            }
            y[7] = c.y;
            cb[7] = c.cb;
            cr[7] = c.cr;
            GetColourRowKernel()(bgr, y, cb, cr, 16, *c.k);
            // Pixel 7 occupies bytes 21 to 23, in the order B, G, R.
            EXPECT_EQ(bgr[21], c.b);
            EXPECT_EQ(bgr[22], c.g);
            EXPECT_EQ(bgr[23], c.r);
            // Neutral neighbours give 128 with kPlain. With kScaled they give (128-16)*1.164 ≈
            // 130.
            EXPECT_EQ(bgr[20], c.k == &kPlain ? 128 : 130);  // neighbours undisturbed
            EXPECT_EQ(bgr[24], c.k == &kPlain ? 128 : 130);
        }
    }
    SetForceScalarKernels(false);
}

TEST(FrameKernelValues, OutputIsBottomUp) {
    // 16x2: top row black, bottom row white; the first bytes are the bottom-left pixel.
    std::vector<uint8_t> y(32), c(32, 128), bgr(96);
    // The second row of Y, pixels 16 to 31, is white.
    for (int i = 16; i < 32; ++i) y[i] = 255;
    ConvertFrameToBgr24(bgr.data(), y.data(), c.data(), c.data(), 16, 2, kPlain, GetColourRowKernel());
    // Bytes 0 to 47 are the bottom (white) row and byte 48 begins the top (black) row.
    EXPECT_EQ(bgr[0], 255);
    EXPECT_EQ(bgr[47], 255);
    EXPECT_EQ(bgr[48], 0);
}

}  // namespace
}  // namespace quillon
