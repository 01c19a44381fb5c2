/*
 * Computes a scalar fixed-point 8x8 inverse DCT that follows packed 16-bit arithmetic. It does
 * eight row passes, each a set of 32-bit wrapping multiply-adds with per-row coefficients and
 * rounding, then eight column passes of saturating 16-bit adds and high-half multiplies.
 * GetInverseDct selects this routine, a SIMD routine or the float routine by variant number.
 */
#include "dsp/idct.h"

#include "dsp/dsp_dispatch.h"
#include "tables/idct_tables.h"

namespace quillon {

namespace {

// Clamps to the int16 range; for example 40000 becomes 32767 and -40000 becomes -32768.
int16_t Sat16(int32_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}

// 16-bit saturating add and subtract, high half of the 32-bit product.
int16_t AddS(int16_t a, int16_t b) { return Sat16(int32_t{a} + b); }
int16_t SubS(int16_t a, int16_t b) { return Sat16(int32_t{a} - b); }
// Keeps the high 16 bits of the product; for example 16384 * 16384 = 268435456, and shifting right
// by 16 gives 4096.
int16_t MulHi(int16_t a, int16_t b) { return static_cast<int16_t>((int32_t{a} * b) >> 16); }

// The row sums wrap modulo 2^32 like the packed multiply-add; shifting the wrapped value is
// arithmetic.
int16_t RowOutput(uint32_t sum) { return Sat16(static_cast<int32_t>(sum) >> 11); }

void RowPass(int16_t* x, int row) {
    // Each row uses the coefficient set that kIdctRowTableOfRow names for it, together with its
    // own rounding term.
    const int16_t* c = kIdctRowCoefficients[kIdctRowTableOfRow[row]];
    // The product is cast to uint32 so the sums below wrap modulo 2^32 instead of overflowing a
    // signed int.
    auto p = [](int16_t coef, int16_t v) { return static_cast<uint32_t>(int32_t{coef} * v); };
    const uint32_t r = static_cast<uint32_t>(kIdctRowRounding[row]);
    // The even inputs x0, x2, x4 and x6 form a0 to a3, and the odd inputs form b0 to b3. Output k
    // and output 7-k are then a + b and a - b.
    const uint32_t a0 = p(c[4], x[0]) + p(c[4], x[4]) + p(c[2], x[2]) + p(c[6], x[6]) + r;
    const uint32_t a1 = p(c[4], x[0]) - p(c[4], x[4]) + p(c[6], x[2]) - p(c[2], x[6]) + r;
    const uint32_t a2 = p(c[4], x[0]) - p(c[4], x[4]) - p(c[6], x[2]) + p(c[2], x[6]) + r;
    const uint32_t a3 = p(c[4], x[0]) + p(c[4], x[4]) - p(c[2], x[2]) - p(c[6], x[6]) + r;
    const uint32_t b0 = p(c[1], x[1]) + p(c[3], x[3]) + p(c[5], x[5]) + p(c[7], x[7]);
    const uint32_t b1 = p(c[3], x[1]) - p(c[7], x[3]) - p(c[1], x[5]) - p(c[5], x[7]);
    const uint32_t b2 = p(c[5], x[1]) - p(c[1], x[3]) + p(c[7], x[5]) + p(c[3], x[7]);
    const uint32_t b3 = p(c[7], x[1]) - p(c[5], x[3]) + p(c[3], x[5]) - p(c[1], x[7]);
    // All eight sums are complete before any of x is written, because the results overwrite their
    // own inputs.
    x[0] = RowOutput(a0 + b0);
    x[7] = RowOutput(a0 - b0);
    x[1] = RowOutput(a1 + b1);
    x[6] = RowOutput(a1 - b1);
    x[2] = RowOutput(a2 + b2);
    x[5] = RowOutput(a2 - b2);
    x[3] = RowOutput(a3 + b3);
    x[4] = RowOutput(a3 - b3);
}

void ColumnPass(int16_t* block, int col) {
    int16_t x[8];
    // Copies the column out of the block, whose elements lie 8 apart.
    for (int i = 0; i < 8; ++i) x[i] = block[8 * i + col];
    const int16_t tp17 = AddS(x[1], MulHi(x[7], kIdctTan1));
    const int16_t tm17 = SubS(MulHi(x[1], kIdctTan1), x[7]);
    // Adding the operand again after the high-half product applies the factor 1 +
    // kIdctTan3m1/65536.
    const int16_t tp35 = AddS(AddS(MulHi(x[5], kIdctTan3m1), x[3]), x[5]);
    const int16_t tm35 = SubS(AddS(MulHi(x[3], kIdctTan3m1), x[3]), x[5]);
    const int16_t b0 = AddS(tp17, tp35);
    const int16_t b3 = SubS(tm17, tm35);
    const int16_t u = SubS(tp17, tp35);
    const int16_t v = AddS(tm17, tm35);
    const int16_t h1 = MulHi(AddS(u, v), kIdctCos4);
    const int16_t h2 = MulHi(SubS(u, v), kIdctCos4);
    // Doubling restores the factor 2 * kIdctCos4 / 65536 after MulHi.
    const int16_t b1 = AddS(h1, h1);
    const int16_t b2 = AddS(h2, h2);
    const int16_t tp26 = AddS(x[2], MulHi(x[6], kIdctTan2));
    const int16_t tm26 = SubS(MulHi(x[2], kIdctTan2), x[6]);
    const int16_t tp04 = AddS(x[0], x[4]);
    const int16_t tm04 = SubS(x[0], x[4]);
    const int16_t a0 = AddS(tp04, tp26);
    const int16_t a3 = SubS(tp04, tp26);
    const int16_t a1 = AddS(tm04, tm26);
    const int16_t a2 = SubS(tm04, tm26);
    const int16_t y[8] = {
        static_cast<int16_t>(AddS(a0, b0) >> 6), static_cast<int16_t>(AddS(a1, b1) >> 6),
        static_cast<int16_t>(AddS(a2, b2) >> 6), static_cast<int16_t>(AddS(a3, b3) >> 6),
        static_cast<int16_t>(SubS(a3, b3) >> 6), static_cast<int16_t>(SubS(a2, b2) >> 6),
        static_cast<int16_t>(SubS(a1, b1) >> 6), static_cast<int16_t>(SubS(a0, b0) >> 6),
    };
    for (int i = 0; i < 8; ++i) block[8 * i + col] = y[i];
}

}  // namespace

void InverseDctFixedScalar(int16_t* block) {
    // Rows go first, because each column pass reads the finished row outputs.
    for (int row = 0; row < 8; ++row) RowPass(block + 8 * row, row);
    for (int col = 0; col < 8; ++col) ColumnPass(block, col);
}

InverseDctFunction GetInverseDct(int variant) {
    // The force-scalar setting is read at this call, so changing it affects only functions fetched
    // afterwards.
    const bool simd = HaveSimdKernels() && !ForceScalarKernels();
    switch (variant) {
#if defined(QUILLON_HAVE_X86_SIMD)
    case kIdctVariantMmx: return simd ? InverseDctMmxSse2 : InverseDctFixedScalar;
    case kIdctVariantSse: return simd ? InverseDctSseSse2 : InverseDctFixedScalar;
#else
    case kIdctVariantMmx:
    // Builds without SIMD return the scalar routine for both variants; the void cast marks simd as
    // used.
    case kIdctVariantSse: (void)simd; return InverseDctFixedScalar;
#endif
    // Every other variant number, including 3, gets the float routine.
    default: return InverseDctFloat;
    }
}

}  // namespace quillon
