// SSE2 colour conversion, 16 pixels per step: 32-bit multiply-add sums of (y, 1) pairs (the
// constant 1 carries the +4096) and (cb, cr) pairs, packed with saturation to 0..255 and then
// interleaved into 3-byte pixels with 64-bit shifts (no byte shuffle in SSE2).
#include <emmintrin.h>

#include "dsp/colour_convert.h"

namespace quillon {

namespace {

inline __m128i Pair(int32_t lo, int32_t hi) {
    return _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | static_cast<uint16_t>(lo)));
}

// Compacts four 32-bit pixels B,G,R,0 into 12 bytes at the bottom of the register.
inline __m128i Compact4(__m128i v, __m128i keep_lo24, __m128i keep_hi24, __m128i keep_first6, __m128i keep_next6) {
    const __m128i lanes = _mm_or_si128(_mm_and_si128(v, keep_lo24), _mm_and_si128(_mm_srli_epi64(v, 8), keep_hi24));
    return _mm_or_si128(_mm_and_si128(lanes, keep_first6), _mm_and_si128(_mm_srli_si128(lanes, 2), keep_next6));
}

}  // namespace

void ConvertRowSse2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                    const ColourCoefficients& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i yoff = _mm_set1_epi16(static_cast<int16_t>(k.y_offset));
    const __m128i kbase = Pair(k.y_gain, 4096);
    const __m128i kb = Pair(k.cb_to_b, 0);
    const __m128i kg = Pair(k.cb_to_g, k.cr_to_g);
    const __m128i kr = Pair(0, k.cr_to_r);
    const __m128i keep_lo24 = _mm_set1_epi64x(0x0000000000FFFFFFLL);
    const __m128i keep_hi24 = _mm_set1_epi64x(0x0000FFFFFF000000LL);
    const __m128i keep_first6 = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
    const __m128i keep_next6 = _mm_set_epi32(0, -1, static_cast<int32_t>(0xFFFF0000u), 0);

    int i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
        const __m128i cb8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + i));
        const __m128i cr8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + i));
        __m128i out8[3];
        __m128i half[2][3];
        for (int h = 0; h < 2; ++h) {
            const __m128i y16 = _mm_sub_epi16(h ? _mm_unpackhi_epi8(y8, zero) : _mm_unpacklo_epi8(y8, zero), yoff);
            const __m128i cb16 = _mm_sub_epi16(h ? _mm_unpackhi_epi8(cb8, zero) : _mm_unpacklo_epi8(cb8, zero), c128);
            const __m128i cr16 = _mm_sub_epi16(h ? _mm_unpackhi_epi8(cr8, zero) : _mm_unpacklo_epi8(cr8, zero), c128);
            __m128i ch[3][2];
            for (int q = 0; q < 2; ++q) {
                const __m128i y1 = q ? _mm_unpackhi_epi16(y16, one) : _mm_unpacklo_epi16(y16, one);
                const __m128i cc = q ? _mm_unpackhi_epi16(cb16, cr16) : _mm_unpacklo_epi16(cb16, cr16);
                const __m128i base = _mm_madd_epi16(y1, kbase);
                ch[0][q] = _mm_srai_epi32(_mm_add_epi32(base, _mm_madd_epi16(cc, kb)), 13);
                ch[1][q] = _mm_srai_epi32(_mm_add_epi32(base, _mm_madd_epi16(cc, kg)), 13);
                ch[2][q] = _mm_srai_epi32(_mm_add_epi32(base, _mm_madd_epi16(cc, kr)), 13);
            }
            for (int c = 0; c < 3; ++c) half[h][c] = _mm_packs_epi32(ch[c][0], ch[c][1]);
        }
        for (int c = 0; c < 3; ++c) out8[c] = _mm_packus_epi16(half[0][c], half[1][c]);

        // B,G,R,0 per pixel, four pixels per register.
        const __m128i bg_lo = _mm_unpacklo_epi8(out8[0], out8[1]);
        const __m128i bg_hi = _mm_unpackhi_epi8(out8[0], out8[1]);
        const __m128i r0_lo = _mm_unpacklo_epi8(out8[2], zero);
        const __m128i r0_hi = _mm_unpackhi_epi8(out8[2], zero);
        const __m128i px[4] = {_mm_unpacklo_epi16(bg_lo, r0_lo), _mm_unpackhi_epi16(bg_lo, r0_lo),
                               _mm_unpacklo_epi16(bg_hi, r0_hi), _mm_unpackhi_epi16(bg_hi, r0_hi)};
        __m128i g[4];
        for (int n = 0; n < 4; ++n) g[n] = Compact4(px[n], keep_lo24, keep_hi24, keep_first6, keep_next6);
        // Four 12-byte groups into exactly 48 bytes.
        __m128i* dst = reinterpret_cast<__m128i*>(bgr + 3 * i);
        _mm_storeu_si128(dst, _mm_or_si128(g[0], _mm_slli_si128(g[1], 12)));
        _mm_storeu_si128(dst + 1, _mm_or_si128(_mm_srli_si128(g[1], 4), _mm_slli_si128(g[2], 8)));
        _mm_storeu_si128(dst + 2, _mm_or_si128(_mm_srli_si128(g[2], 8), _mm_slli_si128(g[3], 4)));
    }
    if (i < width) ConvertRowScalar(bgr + 3 * i, y + i, cb + i, cr + i, width - i, k);
}

}  // namespace quillon
