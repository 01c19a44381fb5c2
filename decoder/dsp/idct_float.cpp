// Variant 3: separable double-precision transform (Chen-Wang butterflies).
#include <cmath>

#include "dsp/idct.h"

namespace quillon {

namespace {

// Holding c1±c7, c3±c5 and c2±c6 lets each input pair share one product. For example, (x1 + x7)·c7
// is computed once and then corrected by one multiply per output, which takes three multiplies per
// pair instead of four.
struct ButterflyConstants {
    double c3, c6, c7;
    double c1_plus_c7, c1_minus_c7, c3_plus_c5, c3_minus_c5, c2_plus_c6, c2_minus_c6;
};

// The row pass uses the unscaled set. The column pass uses the set divided by 8, plus one_eighth
// for its even inputs, so the whole transform carries a factor of 1/8. A block holding only a DC
// of 8 gives 8 across row 0 of tmp and then 1 at every output.
struct FloatIdctConstants {
    ButterflyConstants row;     // Ck = sqrt(2) * cos(k*pi/16)
    ButterflyConstants column;  // the same divided by 8
    double sqrt_half;
    double one_eighth;
};

// Both of these are written only by InitFloatInverseDct, which must have run before any
// InverseDctFloat call.
FloatIdctConstants g_constants;
int16_t g_clip_table[2048];  // indices -1024..1023: clamp to [-256, 255]

// One 8-point butterfly; s and d are the even sums x0 + x4 and x0 - x4, already scaled.
inline void Butterfly(const ButterflyConstants& k, double sqrt_half, double s, double d, double x1,
                      double x2, double x3, double x5, double x6, double x7, double* out) {
    const double c = (x1 + x7) * k.c7;
    const double p4 = x1 * k.c1_minus_c7 + c;
    const double p5 = c - x7 * k.c1_plus_c7;
    const double g = (x3 + x5) * k.c3;
    const double p6 = g - x5 * k.c3_minus_c5;
    const double p7 = g - x3 * k.c3_plus_c5;
    const double h = (x2 + x6) * k.c6;
    const double q3 = x2 * k.c2_minus_c6 + h;
    const double q2 = h - x6 * k.c2_plus_c6;
    const double t1 = p4 + p6;
    const double t4 = p4 - p6;
    const double t6 = p5 + p7;
    const double t5 = p5 - p7;
    const double r2 = sqrt_half * (t4 + t5);
    const double r4 = sqrt_half * (t4 - t5);
    out[0] = s + q3 + t1;
    out[7] = s + q3 - t1;
    out[3] = s - q3 + t6;
    out[4] = s - q3 - t6;
    out[1] = d + q2 + r2;
    out[6] = d + q2 - r2;
    out[2] = d - q2 + r4;
    out[5] = d - q2 - r4;
}

// std::nearbyint rounds in the current floating-point mode, which is to nearest with ties to even
// by default. So 2.5 gives 2 and -3.5 gives -4.
int16_t ClampOutput(double v) {
    // Clamp before indexing: the table covers -1024..1023 only.
    const double r = std::nearbyint(v);
    // Worked values: -300.4 rounds to -300 and maps to the entry -256; 5000 is held at 1023 and
    // maps to 255.
    int i = r < -1024.0 ? -1024 : (r > 1023.0 ? 1023 : static_cast<int>(r));
    return g_clip_table[i + 1024];
}

}  // namespace

void InitFloatInverseDct() {
    const double pi = std::acos(-1.0);
    double ck[8];
    for (int k = 0; k < 8; ++k) ck[k] = std::sqrt(2.0) * std::cos(k * pi / 16.0);
    ButterflyConstants& r = g_constants.row;
    r.c3 = ck[3];
    r.c6 = ck[6];
    r.c7 = ck[7];
    r.c1_plus_c7 = ck[1] + ck[7];
    r.c1_minus_c7 = ck[1] - ck[7];
    r.c3_plus_c5 = ck[3] + ck[5];
    r.c3_minus_c5 = ck[3] - ck[5];
    r.c2_plus_c6 = ck[2] + ck[6];
    r.c2_minus_c6 = ck[2] - ck[6];
    ButterflyConstants& c = g_constants.column;
    c.c3 = r.c3 / 8;
    c.c6 = r.c6 / 8;
    c.c7 = r.c7 / 8;
    c.c1_plus_c7 = r.c1_plus_c7 / 8;
    c.c1_minus_c7 = r.c1_minus_c7 / 8;
    c.c3_plus_c5 = r.c3_plus_c5 / 8;
    c.c3_minus_c5 = r.c3_minus_c5 / 8;
    c.c2_plus_c6 = r.c2_plus_c6 / 8;
    c.c2_minus_c6 = r.c2_minus_c6 / 8;
    g_constants.sqrt_half = std::sqrt(0.5);
    g_constants.one_eighth = 1.0 / 8;
    for (int i = -1024; i < 1024; ++i) g_clip_table[i + 1024] = static_cast<int16_t>(i < -256 ? -256 : (i > 255 ? 255 : i));
}

void InverseDctFloat(int16_t* block) {
    // All-zero block (coefficient 63 may hold the mismatch-control 1): nothing to add.
    bool zero = true;
    // The loop stops at the first nonzero coefficient. block[63] is tested apart from the others
    // because 0 and 1 both count as empty there.
    for (int i = 0; i < 63 && zero; ++i) zero = block[i] == 0;
    if (zero && (block[63] == 0 || block[63] == 1)) {
        block[63] = 0;
        return;
    }

    const FloatIdctConstants& k = g_constants;
    double tmp[64];
    for (int row = 0; row < 8; ++row) {
        const int16_t* x = block + 8 * row;
        double* out = tmp + 8 * row;
        // With x1..x7 all zero, the butterfly would give x0 at every output anyway (s = d = x0,
        // every other term 0). This shortcut skips that work.
        if ((x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]) == 0) {
            for (int i = 0; i < 8; ++i) out[i] = x[0];
            continue;
        }
        Butterfly(k.row, k.sqrt_half, static_cast<double>(x[0]) + x[4], static_cast<double>(x[0]) - x[4], x[1], x[2], x[3], x[5],
                  x[6], x[7], out);
    }
    // tmp is complete before any column is written back, so the transform can overwrite block in
    // place. Column col reads rows 0..7 at offsets 0, 8, …, 56, and x[32] is row 4.
    for (int col = 0; col < 8; ++col) {
        const double* x = tmp + col;
        const double e0 = x[0] * k.one_eighth;
        const double e4 = x[32] * k.one_eighth;
        double out[8];
        Butterfly(k.column, k.sqrt_half, e0 + e4, e0 - e4, x[8], x[16], x[24], x[40], x[48], x[56], out);
        for (int i = 0; i < 8; ++i) block[8 * i + col] = ClampOutput(out[i]);
    }
}

}  // namespace quillon
