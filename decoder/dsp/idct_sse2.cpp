// Variants 1 and 2 of the fixed-point transform with SSE2: one row per register in the row pass
// (packed multiply-add on broadcast input pairs), all eight columns at once in the column pass.
// The write kernels add the column outputs to the plane straight from the registers.
#include <emmintrin.h>

#include <array>

#include "dsp/idct.h"
#include "dsp/idct_write.h"
#include "tables/idct_tables.h"

namespace quillon {

namespace {

// The row tables regrouped for 128-bit registers (IdctRowPairTable).
struct alignas(16) RowTables {
    int16_t w[4][4][8];
};

constexpr RowTables MakeRowTables(int variant) {
    RowTables t{};
    for (int table = 0; table < 4; ++table) {
        const std::array<int16_t, 32> g = IdctRowPairTable(variant, table);
        for (int i = 0; i < 32; ++i) t.w[table][i / 8][i % 8] = g[i];
    }
    return t;
}

alignas(16) constexpr RowTables kTablesMmx = MakeRowTables(1);
alignas(16) constexpr RowTables kTablesSse = MakeRowTables(2);

struct alignas(16) Rounders {
    int32_t r[8][4];
};

constexpr Rounders MakeRounders() {
    Rounders t{};
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < 4; ++i) t.r[row][i] = kIdctRowRounding[row];
    return t;
}

alignas(16) constexpr Rounders kRounders = MakeRounders();

inline __m128i Load(const int16_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }

// Even pair p0/p1 and odd pair q0/q1 are the input pairs broadcast to four lanes (register
// order of the table's regrouping). Returns y0..y7 packed with saturation.
inline __m128i RowFinish(__m128i p0, __m128i p1, __m128i q0, __m128i q1, const int16_t (*w)[8], int row) {
    __m128i a = _mm_add_epi32(_mm_madd_epi16(p0, Load(w[0])), _mm_madd_epi16(p1, Load(w[1])));
    a = _mm_add_epi32(a, _mm_load_si128(reinterpret_cast<const __m128i*>(kRounders.r[row])));
    const __m128i b = _mm_add_epi32(_mm_madd_epi16(q0, Load(w[2])), _mm_madd_epi16(q1, Load(w[3])));
    const __m128i sum = _mm_srai_epi32(_mm_add_epi32(a, b), 11);                 // y0 y1 y2 y3
    __m128i diff = _mm_srai_epi32(_mm_sub_epi32(a, b), 11);                      // y7 y6 y5 y4
    diff = _mm_shuffle_epi32(diff, _MM_SHUFFLE(0, 1, 2, 3));                     // y4 y5 y6 y7
    return _mm_packs_epi32(sum, diff);
}

// Variant 1: pairs (x0,x4) (x2,x6) (x1,x5) (x3,x7) gathered by unpacking.
inline __m128i RowMmx(__m128i x, int row) {
    const __m128i pairs = _mm_unpacklo_epi16(x, _mm_srli_si128(x, 8));  // x0 x4 x1 x5 x2 x6 x3 x7
    const int16_t(*w)[8] = kTablesMmx.w[kIdctRowTableOfRow[row]];
    return RowFinish(_mm_shuffle_epi32(pairs, 0x00), _mm_shuffle_epi32(pairs, 0xAA),
                     _mm_shuffle_epi32(pairs, 0x55), _mm_shuffle_epi32(pairs, 0xFF), w, row);
}

// Variant 2: pairs (x0,x2) (x4,x6) (x1,x3) (x5,x7) gathered by word shuffles.
inline __m128i RowSse(__m128i x, int row) {
    __m128i pairs = _mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));  // x0 x2 x1 x3
    pairs = _mm_shufflehi_epi16(pairs, _MM_SHUFFLE(3, 1, 2, 0));      // x4 x6 x5 x7
    const int16_t(*w)[8] = kTablesSse.w[kIdctRowTableOfRow[row]];
    return RowFinish(_mm_shuffle_epi32(pairs, 0x00), _mm_shuffle_epi32(pairs, 0xAA),
                     _mm_shuffle_epi32(pairs, 0x55), _mm_shuffle_epi32(pairs, 0xFF), w, row);
}

// Replaces the eight rows x[0..7] (after the row pass) by the output rows y0..y7.
[[gnu::always_inline]] inline void ColumnPass(__m128i* x) {
    const __m128i t1 = _mm_set1_epi16(kIdctTan1);
    const __m128i t2 = _mm_set1_epi16(kIdctTan2);
    const __m128i t3 = _mm_set1_epi16(kIdctTan3m1);
    const __m128i k4 = _mm_set1_epi16(kIdctCos4);

    const __m128i tp17 = _mm_adds_epi16(x[1], _mm_mulhi_epi16(x[7], t1));
    const __m128i tm17 = _mm_subs_epi16(_mm_mulhi_epi16(x[1], t1), x[7]);
    const __m128i tp35 = _mm_adds_epi16(_mm_adds_epi16(_mm_mulhi_epi16(x[5], t3), x[3]), x[5]);
    const __m128i tm35 = _mm_subs_epi16(_mm_adds_epi16(_mm_mulhi_epi16(x[3], t3), x[3]), x[5]);
    const __m128i b0 = _mm_adds_epi16(tp17, tp35);
    const __m128i b3 = _mm_subs_epi16(tm17, tm35);
    const __m128i u = _mm_subs_epi16(tp17, tp35);
    const __m128i v = _mm_adds_epi16(tm17, tm35);
    const __m128i h1 = _mm_mulhi_epi16(_mm_adds_epi16(u, v), k4);
    const __m128i h2 = _mm_mulhi_epi16(_mm_subs_epi16(u, v), k4);
    const __m128i b1 = _mm_adds_epi16(h1, h1);
    const __m128i b2 = _mm_adds_epi16(h2, h2);
    const __m128i tp26 = _mm_adds_epi16(x[2], _mm_mulhi_epi16(x[6], t2));
    const __m128i tm26 = _mm_subs_epi16(_mm_mulhi_epi16(x[2], t2), x[6]);
    const __m128i tp04 = _mm_adds_epi16(x[0], x[4]);
    const __m128i tm04 = _mm_subs_epi16(x[0], x[4]);
    const __m128i a0 = _mm_adds_epi16(tp04, tp26);
    const __m128i a3 = _mm_subs_epi16(tp04, tp26);
    const __m128i a1 = _mm_adds_epi16(tm04, tm26);
    const __m128i a2 = _mm_subs_epi16(tm04, tm26);

    x[0] = _mm_srai_epi16(_mm_adds_epi16(a0, b0), 6);
    x[7] = _mm_srai_epi16(_mm_subs_epi16(a0, b0), 6);
    x[1] = _mm_srai_epi16(_mm_adds_epi16(a1, b1), 6);
    x[6] = _mm_srai_epi16(_mm_subs_epi16(a1, b1), 6);
    x[2] = _mm_srai_epi16(_mm_adds_epi16(a2, b2), 6);
    x[5] = _mm_srai_epi16(_mm_subs_epi16(a2, b2), 6);
    x[3] = _mm_srai_epi16(_mm_adds_epi16(a3, b3), 6);
    x[4] = _mm_srai_epi16(_mm_subs_epi16(a3, b3), 6);
}

inline void Store(int16_t* block, const __m128i* x) {
    __m128i* out = reinterpret_cast<__m128i*>(block);
    for (int row = 0; row < 8; ++row) _mm_storeu_si128(out + row, x[row]);
}

// The transform of variant 2's gather (both variants give the same outputs) into x, block cleared.
// Rows from `rows` on are zero: their row-pass output is the rounding constant shifted.
[[gnu::always_inline]] inline void TransformAndClear(int16_t* block, __m128i* x, int rows) {
    __m128i* in = reinterpret_cast<__m128i*>(block);
    const __m128i zero = _mm_setzero_si128();
    // Unrolled, so that the rows stay in registers.
#pragma GCC unroll 8
    for (int row = 0; row < 8; ++row) {
        if (row < rows) {
            x[row] = RowSse(_mm_loadu_si128(in + row), row);
            _mm_storeu_si128(in + row, zero);
        } else {
            x[row] = _mm_set1_epi16(static_cast<int16_t>(kIdctRowRounding[row] >> 11));
        }
    }
    ColumnPass(x);
}

}  // namespace

void InverseDctMmxSse2(int16_t* block) {
    const __m128i* in = reinterpret_cast<const __m128i*>(block);
    __m128i x[8];
    for (int row = 0; row < 8; ++row) x[row] = RowMmx(_mm_loadu_si128(in + row), row);
    ColumnPass(x);
    Store(block, x);
}

void InverseDctSseSse2(int16_t* block) {
    const __m128i* in = reinterpret_cast<const __m128i*>(block);
    __m128i x[8];
    for (int row = 0; row < 8; ++row) x[row] = RowSse(_mm_loadu_si128(in + row), row);
    ColumnPass(x);
    Store(block, x);
}

// Saturating 16-bit adds keep the sign of any sum, and the unsigned pack clamps to 0..255:
// exactly the clamped sums.
void IdctAddSse2(uint8_t* dst, ptrdiff_t stride, int16_t* block, int rows) {
    __m128i x[8];
    TransformAndClear(block, x, rows);
    const __m128i zero = _mm_setzero_si128();
    for (int r = 0; r < 8; r += 2, dst += 2 * stride) {
        const __m128i p0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), zero);
        const __m128i p1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + stride)), zero);
        const __m128i packed = _mm_packus_epi16(_mm_adds_epi16(p0, x[r]), _mm_adds_epi16(p1, x[r + 1]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + stride), _mm_srli_si128(packed, 8));
    }
}

void IdctPutSse2(uint8_t* dst, ptrdiff_t stride, int16_t* block, int rows) {
    __m128i x[8];
    TransformAndClear(block, x, rows);
    const __m128i bias = _mm_set1_epi16(128);
    for (int r = 0; r < 8; r += 2, dst += 2 * stride) {
        const __m128i packed = _mm_packus_epi16(_mm_adds_epi16(x[r], bias), _mm_adds_epi16(x[r + 1], bias));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + stride), _mm_srli_si128(packed, 8));
    }
}

}  // namespace quillon
