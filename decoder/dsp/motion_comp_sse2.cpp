// SSE2 motion-compensation kernels. The byte average rounds up, (a + b + 1) >> 1, which is
// exact for the two-sample cases; averaging with the destination is exact on top of any case
// because (d + p + 1) >> 1 equals each averaged case's one-step formula. The four-sample case
// is summed in 16 bits.
#include <emmintrin.h>

#include "dsp/motion_comp.h"

namespace quillon {

namespace {

template <int W>
struct Bytes;

template <>
struct Bytes<16> {
    static __m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
};

template <>
struct Bytes<8> {
    static __m128i Load(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
};

// (a + b + c + d + 2) >> 2 per byte, for the low 8 or all 16 bytes.
template <int W>
inline __m128i Average4(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    lo = _mm_add_epi16(lo, _mm_add_epi16(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(d, zero)));
    lo = _mm_srli_epi16(_mm_add_epi16(lo, two), 2);
    if constexpr (W == 8) return _mm_packus_epi16(lo, lo);
    __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    hi = _mm_add_epi16(hi, _mm_add_epi16(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(d, zero)));
    hi = _mm_srli_epi16(_mm_add_epi16(hi, two), 2);
    return _mm_packus_epi16(lo, hi);
}

template <int W, int Case>
void PredictSse2(uint8_t* dst, const uint8_t* src, ptrdiff_t lx, ptrdiff_t lx2, int h) {
    using B = Bytes<W>;
    constexpr int kHalf = Case & 3;
    constexpr bool kAverage = Case >= 4;
    for (int row = 0; row < h; ++row, src += lx2, dst += lx2) {
        __m128i p;
        if constexpr (kHalf == 0) {
            p = B::Load(src);
        } else if constexpr (kHalf == 1) {
            p = _mm_avg_epu8(B::Load(src), B::Load(src + lx));
        } else if constexpr (kHalf == 2) {
            p = _mm_avg_epu8(B::Load(src), B::Load(src + 1));
        } else {
            p = Average4<W>(B::Load(src), B::Load(src + 1), B::Load(src + lx), B::Load(src + lx + 1));
        }
        if constexpr (kAverage) p = _mm_avg_epu8(p, B::Load(dst));
        B::Store(dst, p);
    }
}

const MotionCompKernels kSse2 = {
    {PredictSse2<8, 0>, PredictSse2<8, 1>, PredictSse2<8, 2>, PredictSse2<8, 3>, PredictSse2<8, 4>,
     PredictSse2<8, 5>, PredictSse2<8, 6>, PredictSse2<8, 7>},
    {PredictSse2<16, 0>, PredictSse2<16, 1>, PredictSse2<16, 2>, PredictSse2<16, 3>, PredictSse2<16, 4>,
     PredictSse2<16, 5>, PredictSse2<16, 6>, PredictSse2<16, 7>},
};

}  // namespace

const MotionCompKernels& Sse2MotionCompKernels() { return kSse2; }

}  // namespace quillon
