// AVX2 colour conversion, 16 pixels per step: the same 32-bit multiply-add sums as the SSE2
// kernel on 16-bit lanes widened from bytes, then a byte shuffle per 128-bit half to lay out
// eight 3-byte pixels.
#include <immintrin.h>

#include "dsp/colour_convert.h"

namespace quillon {

namespace {

inline __m256i Pair(int32_t lo, int32_t hi) {
    return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | static_cast<uint16_t>(lo)));
}

inline __m256i Widen(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Shuffle masks per 128-bit half. The half holding B0..B7 G0..G7 and the one holding
// R0..R7 R0..R7 give output bytes 0..15 (head) and 16..23 (tail) of eight pixels B,G,R.
constexpr char kZ = -128;
#define QUILLON_MASK(...) _mm256_setr_epi8(__VA_ARGS__, __VA_ARGS__)

}  // namespace

void ConvertRowAvx2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                    const ColourCoefficients& k) {
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i c128 = _mm256_set1_epi16(128);
    const __m256i yoff = _mm256_set1_epi16(static_cast<int16_t>(k.y_offset));
    const __m256i kbase = Pair(k.y_gain, 4096);
    const __m256i kb = Pair(k.cb_to_b, 0);
    const __m256i kg = Pair(k.cb_to_g, k.cr_to_g);
    const __m256i kr = Pair(0, k.cr_to_r);
    // Pixel p of the half: B at BG byte p, G at BG byte 8 + p, R at RR byte p.
    const __m256i head_bg = QUILLON_MASK(0, 8, kZ, 1, 9, kZ, 2, 10, kZ, 3, 11, kZ, 4, 12, kZ, 5);
    const __m256i head_r = QUILLON_MASK(kZ, kZ, 0, kZ, kZ, 1, kZ, kZ, 2, kZ, kZ, 3, kZ, kZ, 4, kZ);
    const __m256i tail_bg = QUILLON_MASK(13, kZ, 6, 14, kZ, 7, 15, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ);
    const __m256i tail_r = QUILLON_MASK(kZ, 5, kZ, kZ, 6, kZ, kZ, 7, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ);

    int i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m256i y16 = _mm256_sub_epi16(Widen(y + i), yoff);
        const __m256i cb16 = _mm256_sub_epi16(Widen(cb + i), c128);
        const __m256i cr16 = _mm256_sub_epi16(Widen(cr + i), c128);
        // unpacklo/hi split each half into pixels 0-3 and 4-7; the signed pack puts them back in order.
        const __m256i base_lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(y16, one), kbase);
        const __m256i base_hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(y16, one), kbase);
        const __m256i cc_lo = _mm256_unpacklo_epi16(cb16, cr16);
        const __m256i cc_hi = _mm256_unpackhi_epi16(cb16, cr16);
        auto channel = [&](__m256i coef) {
            const __m256i lo = _mm256_srai_epi32(_mm256_add_epi32(base_lo, _mm256_madd_epi16(cc_lo, coef)), 13);
            const __m256i hi = _mm256_srai_epi32(_mm256_add_epi32(base_hi, _mm256_madd_epi16(cc_hi, coef)), 13);
            return _mm256_packs_epi32(lo, hi);
        };
        const __m256i b = channel(kb), g = channel(kg), r = channel(kr);
        const __m256i bg = _mm256_packus_epi16(b, g);  // per half: B0..7 G0..7
        const __m256i rr = _mm256_packus_epi16(r, r);  // per half: R0..7 R0..7
        const __m256i head = _mm256_or_si256(_mm256_shuffle_epi8(bg, head_bg), _mm256_shuffle_epi8(rr, head_r));
        const __m256i tail = _mm256_or_si256(_mm256_shuffle_epi8(bg, tail_bg), _mm256_shuffle_epi8(rr, tail_r));
        uint8_t* dst = bgr + 3 * i;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(head));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_castsi256_si128(tail));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 24), _mm256_extracti128_si256(head, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 40), _mm256_extracti128_si256(tail, 1));
    }
    if (i < width) ConvertRowScalar(bgr + 3 * i, y + i, cb + i, cr + i, width - i, k);
}

#undef QUILLON_MASK

}  // namespace quillon
