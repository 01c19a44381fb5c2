// Constants of the fixed-point row/column inverse DCT (variants 1 and 2).
#pragma once

#include <array>
#include <cstdint>

namespace quillon {

// Row coefficients c1..c7 (index 0 unused) of the four row tables:
// c_k = round(16384 * s * sqrt(2) * cos(k*pi/16)), with s = 1 for rows 0 and 4 and
// s = sqrt(2) * cos(r*pi/16) for rows r and 8 - r, r = 1, 2, 3.
inline constexpr int16_t kIdctRowCoefficients[4][8] = {
    {0, 22725, 21407, 19266, 16384, 12873, 8867, 4520},
    {0, 31521, 29692, 26722, 22725, 17855, 12299, 6270},
    {0, 29692, 27969, 25172, 21407, 16819, 11585, 5906},
    {0, 26722, 25172, 22654, 19266, 15137, 10426, 5315},
};

// Row table used by rows 0..7.
inline constexpr int kIdctRowTableOfRow[8] = {0, 1, 2, 3, 0, 3, 2, 1};

// Row rounding constants, added to the 32-bit even sums before the shift by 11.
inline constexpr int32_t kIdctRowRounding[8] = {65536, 3597, 2260, 1203, 0, 120, 512, 512};

// Column constants: tan(pi/16), tan(2pi/16) and tan(3pi/16) - 1 scaled by 2^16, cos(pi/4) by 2^15.
inline constexpr int16_t kIdctTan1 = 13036;
inline constexpr int16_t kIdctTan2 = 27146;
inline constexpr int16_t kIdctTan3m1 = -21746;
inline constexpr int16_t kIdctCos4 = 23170;

// The 32-word multiply-add table of one row table, eight groups of four words.
// Variant 1 pairs inputs (x0,x4) (x2,x6) (x1,x5) (x3,x7); variant 2 pairs (x0,x2) (x4,x6) (x1,x3) (x5,x7).
constexpr std::array<int16_t, 32> IdctRowMaddTable(int variant, int table) {
    const int16_t* c = kIdctRowCoefficients[table];
    auto n = [](int16_t v) { return static_cast<int16_t>(-v); };
    if (variant == 1) {
        return {c[4], c[4], c[4], n(c[4]),  c[2], c[6], c[6], n(c[2]),
                c[4], n(c[4]), c[4], c[4],  n(c[6]), c[2], n(c[2]), n(c[6]),
                c[1], c[5], c[3], n(c[1]),  c[3], c[7], n(c[7]), n(c[5]),
                c[5], c[7], c[7], c[3],     n(c[1]), c[3], n(c[5]), n(c[1])};
    }
    return {c[4], c[2], c[4], c[6],     c[4], c[6], n(c[4]), n(c[2]),
            c[4], n(c[6]), c[4], n(c[2]),  n(c[4]), c[2], c[4], n(c[6]),
            c[1], c[3], c[3], n(c[7]),  c[5], c[7], n(c[1]), n(c[5]),
            c[5], n(c[1]), c[7], n(c[5]),  c[7], c[3], c[3], n(c[1])};
}

// The multiply-add table of one row table regrouped for 128-bit registers: each multiply-add
// takes one input pair broadcast to four lanes against two groups of the 32-word table, giving
// four 32-bit sums. Words 8v..8v+7 hold groups {0,2}, {1,3} (even part), {4,6}, {5,7} (odd part)
// for v = 0..3.
constexpr std::array<int16_t, 32> IdctRowPairTable(int variant, int table) {
    const std::array<int16_t, 32> g = IdctRowMaddTable(variant, table);
    constexpr int kPairs[4][2] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}};
    std::array<int16_t, 32> t{};
    for (int v = 0; v < 4; ++v)
        for (int i = 0; i < 4; ++i) {
            t[8 * v + i] = g[4 * kPairs[v][0] + i];
            t[8 * v + 4 + i] = g[4 * kPairs[v][1] + i];
        }
    return t;
}

}  // namespace quillon
