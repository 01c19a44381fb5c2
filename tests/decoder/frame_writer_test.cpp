// Frame writer: the fault gate, the three outputs, and RGB24 against a small model of the
// up-sampling filters and colour formulas applied to the planar output.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "decoder_state.h"
#include "dsp/dsp_dispatch.h"
#include "frame_writer.h"
#include "quillon.h"
#include "support/test_seed.h"

namespace quillon {
namespace {

class FrameWriter : public ::testing::Test {
protected:
    void SetUp() override {
        // Snapshots the global fields these tests overwrite, so TearDown can put them back for
        // later suites. The generator is seeded from the shared test seed, so a failing random
        // frame can be rebuilt from the seed printed in the trace.
        saved_header_ = g_state.Header;
        saved_format_ = g_state.PixelFormat;
        saved_coefficients_ = g_state.Coefficients;
        seed_ = vexlo::test::TestSeed();
        rng_.seed(seed_);
    }
    void TearDown() override {
        // The forced-scalar hook is cleared first, so a test that turned it on cannot leak into
        // the next one. The saved fields are written back after ResetDecoder. FaultCode is zeroed,
        // so a fault left by a test never reaches the next test's gate.
        SetForceScalarKernels(false);
        ResetDecoder();
        g_state.Header = saved_header_;
        g_state.PixelFormat = saved_format_;
        g_state.Coefficients = saved_coefficients_;
        g_state.FaultCode = FaultNone;
    }

    // Allocates stores of the given geometry and fills the forward frame with random samples.
    void Allocate(int w, int h, int chroma_format, bool progressive_sequence) {
        g_state.Header.horizontal_size = w;
        g_state.Header.vertical_size = h;
        g_state.Header.chroma_format = chroma_format;
        g_state.Header.progressive_sequence = progressive_sequence ? 1 : 0;
        // ASSERT_TRUE in a void helper returns only from Allocate; the calling test keeps running
        // on stores that failed to allocate.
        ASSERT_TRUE(AllocateFrameStores());
        g_state.Initialised = true;
        // Sizes come from the dimensions AllocateFrameStores stored, not from w and h, so the fill
        // covers exactly what was allocated.
        const size_t luma = static_cast<size_t>(g_state.Width) * g_state.Height;
        const size_t chroma = static_cast<size_t>(g_state.ChromaWidth) * g_state.ChromaHeight;
        // Each sample is the low 8 bits of a 32-bit draw.
        for (size_t i = 0; i < luma; ++i) g_state.ForwardFrame.Plane[0][i] = static_cast<uint8_t>(rng_());
        for (int p = 1; p < 3; ++p)
            for (size_t i = 0; i < chroma; ++i) g_state.ForwardFrame.Plane[p][i] = static_cast<uint8_t>(rng_());
    }

    // Emits the forward frame in the given format, with a record whose only set field is
    // progressive_frame, and copies the output out. The copy is one byte per pixel for luma and
    // three otherwise: planar is full-size Y, Cb and Cr back to back, and RGB24 is three bytes per
    // pixel. For 32x32 RGB24 that is 3072 bytes. A null output gives an empty vector.
    std::vector<uint8_t> Emit(int format, bool progressive_frame) {
        g_state.PixelFormat = format;
        PictureRecord record;
        record.progressive_frame = progressive_frame ? 1 : 0;
        EmitFrame(&g_state.ForwardFrame, record);
        if (g_state.OutputFrame == nullptr) return {};
        const size_t n = static_cast<size_t>(g_state.Width) * g_state.Height * (format == PixelFormatLuma ? 1 : 3);
        return std::vector<uint8_t>(g_state.OutputFrame, g_state.OutputFrame + n);
    }

    std::string Seed() const { return "seed " + std::to_string(seed_); }

    HeaderState saved_header_;
    int32_t saved_format_ = 1;
    CoefficientSet saved_coefficients_{};
    uint32_t seed_ = 0;
    std::mt19937 rng_;
};

// Model of one chroma plane brought to full size, written from the filter definitions with
// clamped neighbour rows.
std::vector<uint8_t> ModelChroma(const uint8_t* in, int cw, int ch, int chroma_format, bool progressive) {
    // n is the number of chroma rows in the input plane.
    const int n = ch;
    std::vector<uint8_t> v;
    // Only chroma_format 1 gets a vertical stage, which doubles the rows; 2 and 3 keep their rows
    // as they are.
    if (chroma_format == 1) {
        v.resize(static_cast<size_t>(cw) * 2 * n);
        for (int x = 0; x < cw; ++x) {
            auto at = [&](int i) -> int {
                // Row indices are clamped. Progressive maps them to [0, n-1]. Interlaced maps
                // negatives to 0 and anything at or past n to n-2; with n = 144, index 145 reads
                // row 142.
                if (progressive) i = i < 0 ? 0 : (i >= n ? n - 1 : i);
                else i = i < 0 ? 0 : (i >= n ? n - 2 : i);
                return in[i * cw + x];
            };
            for (int o = 0; o < 2 * n; ++o) {
                int val;
                if (progressive) {
                    const int i = o / 2;
                    // Output row o comes from input row o/2. Even rows mix 1:3 with the row above,
                    // odd rows 3:1 with the row below, and +2 rounds before the shift. With 100
                    // above and 120: (100 + 360 + 2) >> 2 = 115.
                    val = o % 2 == 0 ? (at(i - 1) + 3 * at(i) + 2) >> 2 : (3 * at(i) + at(i + 1) + 2) >> 2;
                } else {
                    // Four output rows per step k. Each phase mixes two rows two apart with
                    // weights 1:7, 3:5, 5:3 or 7:1, and +4 rounds before >> 3. Phase 0 with 80 and
                    // 120 gives (80 + 840 + 4) >> 3 = 115.
                    const int k = o / 4, phase = o % 4;
                    switch (phase) {
                    case 0: val = (at(2 * k - 2) + 7 * at(2 * k) + 4) >> 3; break;
                    case 1: val = (3 * at(2 * k - 1) + 5 * at(2 * k + 1) + 4) >> 3; break;
                    case 2: val = (5 * at(2 * k) + 3 * at(2 * k + 2) + 4) >> 3; break;
                    default: val = (7 * at(2 * k + 1) + at(2 * k + 3) + 4) >> 3; break;
                    }
                }
                v[static_cast<size_t>(o) * cw + x] = static_cast<uint8_t>(val);
            }
        }
    } else {
        v.assign(in, in + static_cast<size_t>(cw) * n);
    }
    if (chroma_format == 3) return v;
    // rows is 2*ch after the 4:2:0 stage and ch for 4:2:2.
    const int rows = static_cast<int>(v.size() / cw);
    std::vector<uint8_t> full(static_cast<size_t>(2 * cw) * rows);
    for (int r = 0; r < rows; ++r)
        for (int i = 0; i < cw; ++i) {
            const uint8_t s = v[static_cast<size_t>(r) * cw + i];
            // Horizontal doubling: even outputs copy the sample and odd outputs average it with
            // its right neighbour, rounding up, so 10 and 13 give 12. In the last 8 input columns
            // of each row the odd output copies the sample instead.
            const uint8_t next = i + 1 < cw ? v[static_cast<size_t>(r) * cw + i + 1] : s;
            full[static_cast<size_t>(r) * 2 * cw + 2 * i] = s;
            full[static_cast<size_t>(r) * 2 * cw + 2 * i + 1] =
                static_cast<uint8_t>(i < cw - 8 ? (s + next + 1) >> 1 : s);
        }
    return full;
}

// Clamps to [0, 255] and truncates; callers pass values already rounded by floor(x + 0.5).
uint8_t Channel(double v) {
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

TEST_F(FrameWriter, PlanarMatchesFilterModelAndRgbMatchesColourModel) {
    struct Geometry {
        int w, h, chroma_format;
        bool progressive_sequence, progressive_frame;
    };
    // The cases cover 4:2:0 interlaced with both frame flags, progressive 4:2:0 at two sizes,
    // 4:2:2 and 4:4:4.
    const Geometry cases[] = {
        {720, 576, 1, false, false}, {720, 576, 1, false, true}, {176, 144, 1, true, true},
        {64, 48, 2, false, false},   {48, 32, 3, false, false},  {16, 16, 1, true, true},
    };
    for (const Geometry& g : cases) {
        SCOPED_TRACE(Seed() + " " + std::to_string(g.w) + "x" + std::to_string(g.h) + " chroma " +
                     std::to_string(g.chroma_format) + " progressive " + std::to_string(g.progressive_frame));
        Allocate(g.w, g.h, g.chroma_format, g.progressive_sequence);
        const int w = g_state.Width, h = g_state.Height;
        const size_t plane = static_cast<size_t>(w) * h;
        const std::vector<uint8_t> planar = Emit(PixelFormatPlanar, g.progressive_frame);
        ASSERT_EQ(planar.size(), 3 * plane);
        // Luma must pass through byte for byte.
        EXPECT_EQ(0, std::memcmp(planar.data(), g_state.ForwardFrame.Plane[0], plane));
        for (int p = 1; p < 3; ++p) {
            // The chroma filter is chosen by the picture's progressive_frame flag, not by
            // progressive_sequence.
            const std::vector<uint8_t> model = ModelChroma(g_state.ForwardFrame.Plane[p], g_state.ChromaWidth,
                                                           g_state.ChromaHeight, g.chroma_format, g.progressive_frame);
            ASSERT_EQ(model.size(), plane);
            ASSERT_EQ(0, std::memcmp(planar.data() + p * plane, model.data(), plane)) << "plane " << p;
        }

        for (int flag : {0, 1}) {
            g_state.Coefficients = flag ? CoefficientSetScaled : CoefficientSetPlain;
            // The formulas in real numbers (the coefficients over 8192 and their sums are exact in
            // double), rounded half up and clamped.
            const double gain = flag ? 9539 / 8192.0 : 1.0, offset = flag ? 16 : 0;
            const double cb_b = (flag ? 16525 : 14516) / 8192.0, cb_g = (flag ? -3209 : -2819) / 8192.0;
            const double cr_g = (flag ? -6660 : -5850) / 8192.0, cr_r = (flag ? 13075 : 11485) / 8192.0;
            // Same forward frame, now converted to RGB with the coefficient set just installed.
            const std::vector<uint8_t> rgb = Emit(PixelFormatRgb24, g.progressive_frame);
            ASSERT_EQ(rgb.size(), 3 * plane);
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x) {
                    const size_t i = static_cast<size_t>(r) * w + x;
                    const double y = gain * (planar[i] - offset);
                    const double cb = planar[plane + i] - 128.0, cr = planar[2 * plane + i] - 128.0;
                    // Rows are stored bottom-up: picture row r lands in output row h-1-r, so for h
                    // = 576 row 0 reads output row 575. Byte 0 of each pixel carries the Cb term
                    // and byte 2 the Cr term.
                    const uint8_t* px = &rgb[(static_cast<size_t>(h - 1 - r) * w + x) * 3];
                    // floor(x + 0.5) rounds halves up, so 127.5 becomes 128.
                    const uint8_t want[3] = {Channel(std::floor(y + cb_b * cb + 0.5)),
                                             Channel(std::floor(y + cb_g * cb + cr_g * cr + 0.5)),
                                             Channel(std::floor(y + cr_r * cr + 0.5))};
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(px[c], want[c]) << "row " << r << " col " << x << " channel " << c << " flag " << flag;
                }
        }
        // Resets between geometries so that the next Allocate starts from a reset decoder.
        ResetDecoder();
    }
}

// The same random 720x576 interlaced 4:2:0 frame is converted twice, the second time with scalar
// kernels forced. The two RGB24 outputs must be identical.
TEST_F(FrameWriter, SimdAndScalarFramesAgree) {
    Allocate(720, 576, 1, false);
    const std::vector<uint8_t> simd = Emit(PixelFormatRgb24, false);
    SetForceScalarKernels(true);
    const std::vector<uint8_t> scalar = Emit(PixelFormatRgb24, false);
    ASSERT_EQ(simd, scalar) << Seed();
}

TEST_F(FrameWriter, FormatsAndFaultGate) {
    Allocate(32, 32, 1, true);
    Emit(PixelFormatLuma, true);
    // Luma output is the forward frame's first plane itself, not a copy.
    EXPECT_EQ(g_state.OutputFrame, g_state.ForwardFrame.Plane[0]);
    Emit(PixelFormatNone, true);
    // The None format and an unknown value such as 7 both leave no output.
    EXPECT_EQ(g_state.OutputFrame, nullptr);
    Emit(7, true);
    EXPECT_EQ(g_state.OutputFrame, nullptr);

    // A soft fault is discarded and the frame still goes out.
    g_state.FaultCode = FaultBadMotionCode;
    Emit(PixelFormatRgb24, true);
    // The soft fault is cleared and the RGB buffer becomes the output.
    EXPECT_EQ(g_state.FaultCode, FaultNone);
    EXPECT_EQ(g_state.OutputFrame, g_state.RgbFrame);

    // A fatal one stops before anything is written.
    std::memset(g_state.ForwardFrame.Plane[0], 0, 32 * 32);
    const std::vector<uint8_t> before(g_state.RgbFrame, g_state.RgbFrame + 32 * 32 * 3);
    g_state.FaultCode = FaultEndOfData;
    g_state.PixelFormat = PixelFormatRgb24;
    // A fatal fault throws EStopPlaying. FaultCode is still cleared, OutputFrame still points at
    // RgbFrame, and the buffer's bytes are unchanged.
    EXPECT_THROW(EmitFrame(&g_state.ForwardFrame, PictureRecord{}), EStopPlaying);
    EXPECT_EQ(g_state.FaultCode, FaultNone);
    EXPECT_EQ(g_state.OutputFrame, g_state.RgbFrame);
    EXPECT_EQ(0, std::memcmp(before.data(), g_state.RgbFrame, before.size()));

    // With no frame only the gate runs.
    g_state.FaultCode = FaultBadDctCode;
    // A null frame only runs the gate: the fault is cleared and OutputFrame keeps its earlier
    // value.
    EmitFrame(nullptr, PictureRecord{});
    EXPECT_EQ(g_state.FaultCode, FaultNone);
    EXPECT_EQ(g_state.OutputFrame, g_state.RgbFrame);
}

TEST_F(FrameWriter, GreyFrameIsGreyAndBottomRowComesFirst) {
    Allocate(32, 32, 1, true);
    const size_t n = 32 * 32;
    std::memset(g_state.ForwardFrame.Plane[0], 128, n);
    // 4:2:0 chroma planes are a quarter of the luma size.
    std::memset(g_state.ForwardFrame.Plane[1], 128, n / 4);
    std::memset(g_state.ForwardFrame.Plane[2], 128, n / 4);
    g_state.Coefficients = CoefficientSetPlain;
    std::vector<uint8_t> rgb = Emit(PixelFormatRgb24, true);
    // With the plain set and neutral chroma, cb and cr are 0, so every channel equals the luma
    // value of 128.
    for (uint8_t b : rgb) ASSERT_EQ(b, 128);
    // Bottom-left pixel white, top-left black: the first three bytes are white.
    g_state.ForwardFrame.Plane[0][31 * 32] = 255;
    g_state.ForwardFrame.Plane[0][0] = 0;
    rgb = Emit(PixelFormatRgb24, true);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 255);
    // Offset 31*32*3 is the start of the last output row, which holds the picture's top row.
    EXPECT_EQ(rgb[31 * 32 * 3], 0);
}

}  // namespace
}  // namespace quillon
