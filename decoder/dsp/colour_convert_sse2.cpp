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

// The conversion constants, set up once per row.
struct Constants {
    __m128i zero, c128, one, yoff, kbase, kb, kg, kr, keep_lo24, keep_hi24, keep_first6, keep_next6;
    explicit Constants(const ColourCoefficients& k)
        : zero(_mm_setzero_si128()),
          c128(_mm_set1_epi16(128)),
          one(_mm_set1_epi16(1)),
          yoff(_mm_set1_epi16(static_cast<int16_t>(k.y_offset))),
          kbase(Pair(k.y_gain, 4096)),
          kb(Pair(k.cb_to_b, 0)),
          kg(Pair(k.cb_to_g, k.cr_to_g)),
          kr(Pair(0, k.cr_to_r)),
          keep_lo24(_mm_set1_epi64x(0x0000000000FFFFFFLL)),
          keep_hi24(_mm_set1_epi64x(0x0000FFFFFF000000LL)),
          keep_first6(_mm_set_epi32(0, 0, 0x0000FFFF, -1)),
          keep_next6(_mm_set_epi32(0, -1, static_cast<int32_t>(0xFFFF0000u), 0)) {}
};

// 16 pixels from 16 bytes each of Y, Cb, Cr into 48 bytes at bgr.
[[gnu::always_inline]] inline void Convert16(uint8_t* bgr, __m128i y8, __m128i cb8, __m128i cr8, const Constants& c) {
    __m128i out8[3];
    __m128i half[2][3];
    for (int h = 0; h < 2; ++h) {
        const __m128i y16 = _mm_sub_epi16(h ? _mm_unpackhi_epi8(y8, c.zero) : _mm_unpacklo_epi8(y8, c.zero), c.yoff);
        const __m128i cb16 = _mm_sub_epi16(h ? _mm_unpackhi_epi8(cb8, c.zero) : _mm_unpacklo_epi8(cb8, c.zero), c.c128);
        const __m128i cr16 = _mm_sub_epi16(h ? _mm_unpackhi_epi8(cr8, c.zero) : _mm_unpacklo_epi8(cr8, c.zero), c.c128);
        __m128i ch[3][2];
        for (int q = 0; q < 2; ++q) {
            const __m128i y1 = q ? _mm_unpackhi_epi16(y16, c.one) : _mm_unpacklo_epi16(y16, c.one);
            const __m128i cc = q ? _mm_unpackhi_epi16(cb16, cr16) : _mm_unpacklo_epi16(cb16, cr16);
            const __m128i base = _mm_madd_epi16(y1, c.kbase);
            ch[0][q] = _mm_srai_epi32(_mm_add_epi32(base, _mm_madd_epi16(cc, c.kb)), 13);
            ch[1][q] = _mm_srai_epi32(_mm_add_epi32(base, _mm_madd_epi16(cc, c.kg)), 13);
            ch[2][q] = _mm_srai_epi32(_mm_add_epi32(base, _mm_madd_epi16(cc, c.kr)), 13);
        }
        for (int n = 0; n < 3; ++n) half[h][n] = _mm_packs_epi32(ch[n][0], ch[n][1]);
    }
    for (int n = 0; n < 3; ++n) out8[n] = _mm_packus_epi16(half[0][n], half[1][n]);

    // B,G,R,0 per pixel, four pixels per register.
    const __m128i bg_lo = _mm_unpacklo_epi8(out8[0], out8[1]);
    const __m128i bg_hi = _mm_unpackhi_epi8(out8[0], out8[1]);
    const __m128i r0_lo = _mm_unpacklo_epi8(out8[2], c.zero);
    const __m128i r0_hi = _mm_unpackhi_epi8(out8[2], c.zero);
    const __m128i px[4] = {_mm_unpacklo_epi16(bg_lo, r0_lo), _mm_unpackhi_epi16(bg_lo, r0_lo),
                           _mm_unpacklo_epi16(bg_hi, r0_hi), _mm_unpackhi_epi16(bg_hi, r0_hi)};
    __m128i g[4];
    for (int n = 0; n < 4; ++n) g[n] = Compact4(px[n], c.keep_lo24, c.keep_hi24, c.keep_first6, c.keep_next6);
    // Four 12-byte groups into exactly 48 bytes.
    __m128i* dst = reinterpret_cast<__m128i*>(bgr);
    _mm_storeu_si128(dst, _mm_or_si128(g[0], _mm_slli_si128(g[1], 12)));
    _mm_storeu_si128(dst + 1, _mm_or_si128(_mm_srli_si128(g[1], 4), _mm_slli_si128(g[2], 8)));
    _mm_storeu_si128(dst + 2, _mm_or_si128(_mm_srli_si128(g[2], 8), _mm_slli_si128(g[3], 4)));
}

inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// Eight chroma samples from s to sixteen: each followed by its rounded-up midpoint with the next
// (the byte average), or by itself where the row ends.
inline __m128i Widen8(const uint8_t* s) { return _mm_unpacklo_epi8(Load8(s), _mm_avg_epu8(Load8(s), Load8(s + 1))); }
inline __m128i Double8(const uint8_t* s) { return _mm_unpacklo_epi8(Load8(s), Load8(s)); }

}  // namespace

void ConvertRowSse2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                    const ColourCoefficients& k) {
    const Constants c(k);
    int i = 0;
    for (; i + 16 <= width; i += 16) Convert16(bgr + 3 * i, Load16(y + i), Load16(cb + i), Load16(cr + i), c);
    if (i < width) ConvertRowScalar(bgr + 3 * i, y + i, cb + i, cr + i, width - i, k);
}

void ConvertRow422Sse2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                       const ColourCoefficients& k) {
    const Constants c(k);
    const int last = width - 16;  // the pixels of the last eight chroma samples
    for (int i = 0; i < last; i += 16) {
        Convert16(bgr + 3 * i, Load16(y + i), Widen8(cb + i / 2), Widen8(cr + i / 2), c);
    }
    Convert16(bgr + 3 * last, Load16(y + last), Double8(cb + last / 2), Double8(cr + last / 2), c);
}

}  // namespace quillon
