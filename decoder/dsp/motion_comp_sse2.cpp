// SSE2 motion-compensation kernels. The byte average rounds up, (a + b + 1) >> 1, which is
// exact for the two-sample cases; averaging with the destination is exact on top of any case
// because (d + p + 1) >> 1 equals each averaged case's one-step formula. The four-sample case
// averages the two pair averages and corrects the rounding in bytes. Where the vertical
// neighbour is the next row (lx == lx2), each row's load serves as the next row's top.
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

// (a + b + c + d + 2) >> 2 per byte. With x = avg(a, b) and y = avg(c, d), avg(x, y) is one too
// high exactly when ((a ^ b) | (c ^ d)) & (x ^ y) has its low bit set (checked over all 2^32
// inputs).
inline __m128i Average4(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i x = _mm_avg_epu8(a, b), y = _mm_avg_epu8(c, d);
    const __m128i odd = _mm_and_si128(_mm_or_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d)), _mm_xor_si128(x, y));
    return _mm_sub_epi8(_mm_avg_epu8(x, y), _mm_and_si128(odd, _mm_set1_epi8(1)));
}

template <int W, int Case>
void PredictSse2(uint8_t* dst, const uint8_t* src, ptrdiff_t lx, ptrdiff_t lx2, int h) {
    using B = Bytes<W>;
    constexpr int kHalf = Case & 3;
    constexpr bool kAverage = Case >= 4;
    auto finish = [&](__m128i p) {
        if constexpr (kAverage) p = _mm_avg_epu8(p, B::Load(dst));
        B::Store(dst, p);
    };
    if constexpr (kHalf == 1 || kHalf == 3) {
        if (lx == lx2) {
            // The lower row of each step is the upper row of the next.
            __m128i top = B::Load(src);
            __m128i top1 = kHalf == 3 ? B::Load(src + 1) : top;
            for (int row = 0; row < h; ++row, dst += lx2) {
                src += lx2;
                const __m128i low = B::Load(src);
                if constexpr (kHalf == 1) {
                    finish(_mm_avg_epu8(top, low));
                } else {
                    const __m128i low1 = B::Load(src + 1);
                    finish(Average4(top, top1, low, low1));
                    top1 = low1;
                }
                top = low;
            }
            return;
        }
    }
    for (int row = 0; row < h; ++row, src += lx2, dst += lx2) {
        __m128i p;
        if constexpr (kHalf == 0) {
            p = B::Load(src);
        } else if constexpr (kHalf == 1) {
            p = _mm_avg_epu8(B::Load(src), B::Load(src + lx));
        } else if constexpr (kHalf == 2) {
            p = _mm_avg_epu8(B::Load(src), B::Load(src + 1));
        } else {
            p = Average4(B::Load(src), B::Load(src + 1), B::Load(src + lx), B::Load(src + lx + 1));
        }
        finish(p);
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
