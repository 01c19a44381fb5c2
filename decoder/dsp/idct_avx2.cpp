// The fixed-point transform of variants 1 and 2 for two blocks at once with AVX2: each 256-bit
// register holds the same row (or, in the column pass, the same output row) of both blocks, one
// per 128-bit lane, and every step is the lane-wise form of the SSE2 kernel's, so both blocks
// get exactly its results. The outputs go straight into the plane.
#include <immintrin.h>

#include <array>

#include "dsp/idct_write.h"
#include "tables/idct_tables.h"

namespace quillon {

namespace {

// Variant 2's regrouped row tables, each 128-bit row repeated in both lanes.
struct alignas(32) RowTables {
    int16_t w[4][4][16];
};

constexpr RowTables MakeRowTables() {
    RowTables t{};
    for (int table = 0; table < 4; ++table) {
        const std::array<int16_t, 32> g = IdctRowPairTable(2, table);
        for (int i = 0; i < 32; ++i) t.w[table][i / 8][i % 8] = t.w[table][i / 8][8 + i % 8] = g[i];
    }
    return t;
}

alignas(32) constexpr RowTables kTables = MakeRowTables();

struct alignas(32) Rounders {
    int32_t r[8][8];
};

constexpr Rounders MakeRounders() {
    Rounders t{};
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < 8; ++i) t.r[row][i] = kIdctRowRounding[row];
    return t;
}

alignas(32) constexpr Rounders kRounders = MakeRounders();

inline __m256i Load(const void* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }

// Row r of both blocks: pairs (x0,x2) (x4,x6) (x1,x3) (x5,x7) gathered by word shuffles.
[[gnu::always_inline]] inline __m256i Row(__m256i x, int row) {
    __m256i pairs = _mm256_shufflelo_epi16(x, _MM_SHUFFLE(3, 1, 2, 0));
    pairs = _mm256_shufflehi_epi16(pairs, _MM_SHUFFLE(3, 1, 2, 0));
    const int16_t(*w)[16] = kTables.w[kIdctRowTableOfRow[row]];
    const __m256i p0 = _mm256_shuffle_epi32(pairs, 0x00), p1 = _mm256_shuffle_epi32(pairs, 0xAA);
    const __m256i q0 = _mm256_shuffle_epi32(pairs, 0x55), q1 = _mm256_shuffle_epi32(pairs, 0xFF);
    __m256i a = _mm256_add_epi32(_mm256_madd_epi16(p0, Load(w[0])), _mm256_madd_epi16(p1, Load(w[1])));
    a = _mm256_add_epi32(a, Load(kRounders.r[row]));
    const __m256i b = _mm256_add_epi32(_mm256_madd_epi16(q0, Load(w[2])), _mm256_madd_epi16(q1, Load(w[3])));
    const __m256i sum = _mm256_srai_epi32(_mm256_add_epi32(a, b), 11);
    __m256i diff = _mm256_srai_epi32(_mm256_sub_epi32(a, b), 11);
    diff = _mm256_shuffle_epi32(diff, _MM_SHUFFLE(0, 1, 2, 3));
    return _mm256_packs_epi32(sum, diff);
}

[[gnu::always_inline]] inline void ColumnPass(__m256i* x) {
    const __m256i t1 = _mm256_set1_epi16(kIdctTan1);
    const __m256i t2 = _mm256_set1_epi16(kIdctTan2);
    const __m256i t3 = _mm256_set1_epi16(kIdctTan3m1);
    const __m256i k4 = _mm256_set1_epi16(kIdctCos4);

    const __m256i tp17 = _mm256_adds_epi16(x[1], _mm256_mulhi_epi16(x[7], t1));
    const __m256i tm17 = _mm256_subs_epi16(_mm256_mulhi_epi16(x[1], t1), x[7]);
    const __m256i tp35 = _mm256_adds_epi16(_mm256_adds_epi16(_mm256_mulhi_epi16(x[5], t3), x[3]), x[5]);
    const __m256i tm35 = _mm256_subs_epi16(_mm256_adds_epi16(_mm256_mulhi_epi16(x[3], t3), x[3]), x[5]);
    const __m256i b0 = _mm256_adds_epi16(tp17, tp35);
    const __m256i b3 = _mm256_subs_epi16(tm17, tm35);
    const __m256i u = _mm256_subs_epi16(tp17, tp35);
    const __m256i v = _mm256_adds_epi16(tm17, tm35);
    const __m256i h1 = _mm256_mulhi_epi16(_mm256_adds_epi16(u, v), k4);
    const __m256i h2 = _mm256_mulhi_epi16(_mm256_subs_epi16(u, v), k4);
    const __m256i b1 = _mm256_adds_epi16(h1, h1);
    const __m256i b2 = _mm256_adds_epi16(h2, h2);
    const __m256i tp26 = _mm256_adds_epi16(x[2], _mm256_mulhi_epi16(x[6], t2));
    const __m256i tm26 = _mm256_subs_epi16(_mm256_mulhi_epi16(x[2], t2), x[6]);
    const __m256i tp04 = _mm256_adds_epi16(x[0], x[4]);
    const __m256i tm04 = _mm256_subs_epi16(x[0], x[4]);
    const __m256i a0 = _mm256_adds_epi16(tp04, tp26);
    const __m256i a3 = _mm256_subs_epi16(tp04, tp26);
    const __m256i a1 = _mm256_adds_epi16(tm04, tm26);
    const __m256i a2 = _mm256_subs_epi16(tm04, tm26);

    x[0] = _mm256_srai_epi16(_mm256_adds_epi16(a0, b0), 6);
    x[7] = _mm256_srai_epi16(_mm256_subs_epi16(a0, b0), 6);
    x[1] = _mm256_srai_epi16(_mm256_adds_epi16(a1, b1), 6);
    x[6] = _mm256_srai_epi16(_mm256_subs_epi16(a1, b1), 6);
    x[2] = _mm256_srai_epi16(_mm256_adds_epi16(a2, b2), 6);
    x[5] = _mm256_srai_epi16(_mm256_subs_epi16(a2, b2), 6);
    x[3] = _mm256_srai_epi16(_mm256_adds_epi16(a3, b3), 6);
    x[4] = _mm256_srai_epi16(_mm256_subs_epi16(a3, b3), 6);
}

// Both blocks transformed into x (block0 in the low lanes), both cleared. Rows from `rows` on
// are zero: their row-pass output is the rounding constant shifted.
[[gnu::always_inline]] inline void TransformAndClear(int16_t* block0, int16_t* block1, __m256i* x, int rows) {
    __m128i* in0 = reinterpret_cast<__m128i*>(block0);
    __m128i* in1 = reinterpret_cast<__m128i*>(block1);
    const __m128i zero = _mm_setzero_si128();
    // Unrolled, so that the rows stay in registers.
#pragma GCC unroll 8
    for (int row = 0; row < 8; ++row) {
        if (row < rows) {
            const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(in0 + row)),
                                                      _mm_loadu_si128(in1 + row), 1);
            _mm_storeu_si128(in0 + row, zero);
            _mm_storeu_si128(in1 + row, zero);
            x[row] = Row(v, row);
        } else {
            x[row] = _mm256_set1_epi16(static_cast<int16_t>(kIdctRowRounding[row] >> 11));
        }
    }
    ColumnPass(x);
}

// The low 8 bytes of each lane to the two rows.
inline void StoreRows(uint8_t* dst0, uint8_t* dst1, __m256i packed) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst0), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst1), _mm256_extracti128_si256(packed, 1));
}

}  // namespace

// Saturating 16-bit adds keep the sign of any sum, and the unsigned pack clamps to 0..255.
void IdctAddPairAvx2(uint8_t* dst0, ptrdiff_t stride0, uint8_t* dst1, ptrdiff_t stride1, int16_t* block0,
                     int16_t* block1, int rows) {
    __m256i x[8];
    TransformAndClear(block0, block1, x, rows);
    for (int r = 0; r < 8; ++r, dst0 += stride0, dst1 += stride1) {
        const __m128i pixels = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst0)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst1)));
        const __m256i sum = _mm256_adds_epi16(_mm256_cvtepu8_epi16(pixels), x[r]);
        StoreRows(dst0, dst1, _mm256_packus_epi16(sum, sum));
    }
}

void IdctPutPairAvx2(uint8_t* dst0, ptrdiff_t stride0, uint8_t* dst1, ptrdiff_t stride1, int16_t* block0,
                     int16_t* block1, int rows) {
    __m256i x[8];
    TransformAndClear(block0, block1, x, rows);
    const __m256i bias = _mm256_set1_epi16(128);
    for (int r = 0; r < 8; ++r, dst0 += stride0, dst1 += stride1) {
        const __m256i v = _mm256_adds_epi16(x[r], bias);
        StoreRows(dst0, dst1, _mm256_packus_epi16(v, v));
    }
}

}  // namespace quillon
