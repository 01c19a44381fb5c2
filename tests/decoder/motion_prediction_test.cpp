// Motion vector arithmetic and the prediction of one area, including vectors that point
// outside the reference plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dsp/motion_comp.h"
#include "motion_vectors.h"
#include "prediction.h"

namespace quillon {
namespace {

// Each result must lie in [-lim, lim) with lim = 16 << r_size, e.g. r_size 2 gives [-64, 64), so
// the wrapping cases are checked against the range as well as the value.
TEST(MotionVectors, PredictorUpdateWrapsIntoRange) {
    struct Case {
        int predictor, motion_code, residual, r_size, expected;
    };
    const Case cases[] = {
        {15, 16, 0, 0, -1},     // 15 + 16 = 31 >= 16: wraps
        {0, 1, 0, 0, 1},        {0, -1, 0, 0, -1},
        {-16, -1, 0, 0, 15},    // -17 < -16: wraps
        {0, 2, 1, 1, 4},        // ((2 - 1) << 1) + 1 + 1
        {0, -3, 2, 2, -11},     // -(((3 - 1) << 2) + 2 + 1)
        {100, 0, 0, 3, 100},    // motion_code 0 keeps the predictor
        {60, 2, 3, 2, -60},     // 60 + 8 = 68 >= 64: wraps by 128
    };
    for (const Case& c : cases) {
        int lim = 16 << c.r_size;
        int got = UpdateMotionPredictor(c.predictor, c.motion_code, c.residual, c.r_size);
        EXPECT_EQ(got, c.expected) << c.predictor << " " << c.motion_code;
        EXPECT_GE(got, -lim);
        EXPECT_LT(got, lim);
    }
}

// Structure 3 with top field first, then bottom field first, then the two field structures; the
// expected values use the rounding named h and q in the comments.
TEST(MotionVectors, DualPrimeHalvesRoundAwayFromZero) {
    int DMV[2][2];
    const int dmvector[2] = {0, 0};
    // Frame picture, top field first, mvy = -3: h(-3) = -2, q(-3) = -5.
    ComputeDualPrimeVectors(DMV, dmvector, 3, -3, 3, 1);
    EXPECT_EQ(DMV[0][0], 2);   // h(3) = 2
    EXPECT_EQ(DMV[0][1], -3);  // h(-3) - 1
    EXPECT_EQ(DMV[1][0], 5);   // q(3) = 5
    EXPECT_EQ(DMV[1][1], -4);  // q(-3) + 1
    ComputeDualPrimeVectors(DMV, dmvector, 3, -3, 3, 0);
    EXPECT_EQ(DMV[0][1], -6);  // q(-3) - 1
    EXPECT_EQ(DMV[1][1], -1);  // h(-3) + 1
    const int d[2] = {1, -1};
    // In a field picture only the first vector's vertical part is checked: the top field subtracts
    // one more line, the bottom field adds one.
    ComputeDualPrimeVectors(DMV, d, -1, 4, 1, 1);  // top field picture
    EXPECT_EQ(DMV[0][0], -1 + 1);
    EXPECT_EQ(DMV[0][1], 2 - 1 - 1);
    ComputeDualPrimeVectors(DMV, d, -1, 4, 2, 1);  // bottom field picture
    EXPECT_EQ(DMV[0][1], 2 - 1 + 1);
}

// Reference model: every source coordinate clamped into the plane (same parity for
// field lines), then the rounding of the eight cases.
void ModelArea(const std::vector<uint8_t>& src, int stride, int lines, std::vector<uint8_t>& dst, int sf, int df,
               int line_step, int row_step, int w, int h, int x, int y, int dx, int dy, bool average) {
    // The arithmetic shift floors, so dx = -3 gives an integer offset of -2 plus a half step (dx &
    // 1 = 1) to the right.
    const int sx = x + (dx >> 1);
    // With sf set and row_step 2, the source starts one line down, on the other field of the
    // frame.
    const int first = line_step * (y + (dy >> 1)) + (sf ? row_step / 2 : 0);
    // The parity of the first line marks its field; clamping keeps every line read in that field.
    const int parity = first & 1;
    auto line_at = [&](int l) {
        // A field line of the wrong parity moves down one line, then is clamped into the field:
        // with 48 lines and parity 1 the range is [1, 47].
        if (line_step == 2) {
            if ((l & 1) != parity) l -= 1;
            return std::clamp(l, parity, lines - 2 + parity);
        }
        return std::clamp(l, 0, lines - 1);
    };
    // Columns clamp into [0, stride - 1], so the right neighbour of the last column repeats that
    // column.
    auto s = [&](int l, int c) { return int(src[size_t(line_at(l)) * stride + std::clamp(c, 0, stride - 1)]); };
    const int dfirst = line_step * y + (df ? row_step / 2 : 0);
    for (int r = 0; r < h; ++r) {
        int l = first + r * row_step;
        for (int i = 0; i < w; ++i) {
            int a = s(l, sx + i), b = s(l, sx + i + 1), c = s(l + line_step, sx + i), e = s(l + line_step, sx + i + 1);
            // Half steps in both directions average four samples with +2, in one direction two
            // samples with +1; whole steps copy a.
            int p = (dx & 1) ? ((dy & 1) ? (a + b + c + e + 2) >> 2 : (a + b + 1) >> 1) : ((dy & 1) ? (a + c + 1) >> 1 : a);
            uint8_t& d = dst[size_t(dfirst + r * row_step) * stride + x + i];
            // Averaging with the existing destination rounds up, as the averaging cases of the
            // kernels do.
            d = uint8_t(average ? (d + p + 1) >> 1 : p);
        }
    }
}

// A fixed seed, not the shared test seed, so every run draws the same 3000 trials.
TEST(Prediction, AreasMatchTheClampedModelForAnyVector) {
    const int stride = 64, lines = 48;
    const uint32_t seed = 20261214;
    std::mt19937 rng(seed);
    std::vector<uint8_t> src(size_t(stride) * lines);
    for (auto& v : src) v = uint8_t(rng());
    const MotionCompKernels& kernels = GetMotionCompKernels();
    for (int trial = 0; trial < 3000; ++trial) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " trial " + std::to_string(trial));
        // Field lines, the field halves of a frame, or whole frames.
        const int shape = int(rng() % 3);
        const bool field = shape == 0;
        const int line_step = field ? 2 : 1, row_step = shape == 2 ? 1 : 2;
        const int w = (rng() & 1) ? 16 : 8, h = shape == 2 ? 16 : 8;
        // x is a multiple of 8 that keeps the area inside a row: stride 64 and w 16 give 0 to 48.
        const int x = int(rng() % ((stride - w) / 8 + 1)) * 8;
        // y counts lines of the chosen shape; whole frames with h 16 give (48 - 32) / 8 + 1 = 3
        // choices: 0, 8 and 16.
        const int y = int(rng() % ((lines / line_step - 2 * h) / 8 + 1)) * 8;
        // Mostly small vectors, some far outside the plane.
        int range = (trial % 4 == 0) ? 400 : 24;
        const int dx = int(rng() % (2 * range + 1)) - range, dy = int(rng() % (2 * range + 1)) - range;
        const int sf = row_step == 2 ? int(rng() & 1) : 0, df = row_step == 2 ? int(rng() & 1) : 0;
        const bool average = rng() & 1;
        std::vector<uint8_t> dst(size_t(stride) * lines), model;
        for (auto& v : dst) v = uint8_t(rng());
        model = dst;
        PredictArea(kernels, PlaneRef{src.data(), stride, lines}, sf, PlaneRef{dst.data(), stride, lines}, df,
                    line_step, row_step, w, h, x, y, dx, dy, average);
        ModelArea(src, stride, lines, model, sf, df, line_step, row_step, w, h, x, y, dx, dy, average);
        // The whole destination plane is compared, so a write outside the predicted area fails
        // too.
        ASSERT_TRUE(dst == model) << "dx " << dx << " dy " << dy << " x " << x << " y " << y << " w " << w
                                  << " field " << field;
    }
}

}  // namespace
}  // namespace quillon
