// AVX2 colour conversion, 16 pixels per step: the same 32-bit multiply-add sums as the SSE2
// kernel on 16-bit lanes widened from bytes, then byte shuffles per 128-bit half to lay out
// the 3-byte pixels. Steps followed by another write four bytes past their own, which the next
// step overwrites; the last step of a row writes exactly its own. From half-width chroma, 32
// pixels share one preparation of their chroma: both rows' samples and midpoints in one
// register, each word pair of the sums picked by a byte shuffle.
#include <immintrin.h>

#include "dsp/colour_convert.h"

namespace quillon {

namespace {

inline __m256i Pair(int32_t lo, int32_t hi) {
    return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | static_cast<uint16_t>(lo)));
}

// Shuffle masks per 128-bit half. The half holding B0..B7 G0..G7 and the one holding
// R0..R7 R0..R7 give output bytes 0..15 (head) and 16..23 (tail) of eight pixels B,G,R.
constexpr char kZ = -128;
#define QUILLON_MASK(...) _mm256_setr_epi8(__VA_ARGS__, __VA_ARGS__)

// The conversion constants, set up once per row.
struct Constants {
    __m256i one, c128, yoff, kbase, kb, kg, kr;
    __m256i head_bg, head_r, tail_bg, tail_r, quad_lo, quad_hi;
    __m256i y_pair, y_lo, y_hi, cc_lo, cc_hi;
    explicit Constants(const ColourCoefficients& k)
        : one(_mm256_set1_epi16(1)),
          c128(_mm256_set1_epi16(128)),
          yoff(_mm256_set1_epi16(static_cast<int16_t>(k.y_offset))),
          kbase(Pair(k.y_gain, 4096)),
          kb(Pair(k.cb_to_b, 0)),
          kg(Pair(k.cb_to_g, k.cr_to_g)),
          kr(Pair(0, k.cr_to_r)),
          // Pixel p of the half: B at BG byte p, G at BG byte 8 + p, R at RR byte p.
          head_bg(QUILLON_MASK(0, 8, kZ, 1, 9, kZ, 2, 10, kZ, 3, 11, kZ, 4, 12, kZ, 5)),
          head_r(QUILLON_MASK(kZ, kZ, 0, kZ, kZ, 1, kZ, kZ, 2, kZ, kZ, 3, kZ, kZ, 4, kZ)),
          tail_bg(QUILLON_MASK(13, kZ, 6, 14, kZ, 7, 15, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ)),
          tail_r(QUILLON_MASK(kZ, 5, kZ, kZ, 6, kZ, kZ, 7, kZ, kZ, kZ, kZ, kZ, kZ, kZ, kZ)),
          // Pixel p of four: B at byte p, G at 4 + p, R at 8 + p (pixels 0-3) or 12 + p (pixels 4-7).
          quad_lo(QUILLON_MASK(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, kZ, kZ, kZ, kZ)),
          quad_hi(QUILLON_MASK(0, 4, 12, 1, 5, 13, 2, 6, 14, 3, 7, 15, kZ, kZ, kZ, kZ)),
          // Added to a luma byte zero-extended to 32 bits: the word pair (Y - y_offset, 1).
          y_pair(Pair(-k.y_offset, 1)),
          // Luma bytes 0-3 and 4-7 of the half (both halves hold all sixteen), one per 32 bits.
          y_lo(_mm256_setr_epi8(0, kZ, kZ, kZ, 1, kZ, kZ, kZ, 2, kZ, kZ, kZ, 3, kZ, kZ, kZ,  //
                                8, kZ, kZ, kZ, 9, kZ, kZ, kZ, 10, kZ, kZ, kZ, 11, kZ, kZ, kZ)),
          y_hi(_mm256_setr_epi8(4, kZ, kZ, kZ, 5, kZ, kZ, kZ, 6, kZ, kZ, kZ, 7, kZ, kZ, kZ,  //
                                12, kZ, kZ, kZ, 13, kZ, kZ, kZ, 14, kZ, kZ, kZ, 15, kZ, kZ, kZ)),
          // From a half holding Cb samples 0-3, their midpoints, Cr samples 0-3, their midpoints:
          // the (Cb, Cr) word pairs of its pixels 0-3 and 4-7 (a sample, its midpoint, ...).
          cc_lo(QUILLON_MASK(0, kZ, 8, kZ, 4, kZ, 12, kZ, 1, kZ, 9, kZ, 5, kZ, 13, kZ)),
          cc_hi(QUILLON_MASK(2, kZ, 10, kZ, 6, kZ, 14, kZ, 3, kZ, 11, kZ, 7, kZ, 15, kZ)) {}
};

// The channel sums of 16 pixels, shifted, in 32-bit lanes: lo holds pixels 0-3 of each half
// (pixels 0-3 and 8-11), hi pixels 4-7 (4-7 and 12-15).
struct Sums {
    __m256i b_lo, b_hi, g_lo, g_hi, r_lo, r_hi;
};

// From the word pairs (Y - y_offset, 1) and (Cb - 128, Cr - 128) of pixels 0-3 (lo) and 4-7 (hi)
// of each half.
[[gnu::always_inline]] inline Sums PairSums(__m256i y_lo, __m256i y_hi, __m256i cc_lo, __m256i cc_hi,
                                            const Constants& c) {
    const __m256i base_lo = _mm256_madd_epi16(y_lo, c.kbase);
    const __m256i base_hi = _mm256_madd_epi16(y_hi, c.kbase);
    auto sum = [&](__m256i base, __m256i cc, __m256i coef) {
        return _mm256_srai_epi32(_mm256_add_epi32(base, _mm256_madd_epi16(cc, coef)), 13);
    };
    return {sum(base_lo, cc_lo, c.kb), sum(base_hi, cc_hi, c.kb), sum(base_lo, cc_lo, c.kg),
            sum(base_hi, cc_hi, c.kg), sum(base_lo, cc_lo, c.kr), sum(base_hi, cc_hi, c.kr)};
}

[[gnu::always_inline]] inline Sums ChannelSums(__m128i y8, __m128i cb8, __m128i cr8, const Constants& c) {
    const __m256i y16 = _mm256_sub_epi16(_mm256_cvtepu8_epi16(y8), c.yoff);
    const __m256i cb16 = _mm256_sub_epi16(_mm256_cvtepu8_epi16(cb8), c.c128);
    const __m256i cr16 = _mm256_sub_epi16(_mm256_cvtepu8_epi16(cr8), c.c128);
    return PairSums(_mm256_unpacklo_epi16(y16, c.one), _mm256_unpackhi_epi16(y16, c.one),
                    _mm256_unpacklo_epi16(cb16, cr16), _mm256_unpackhi_epi16(cb16, cr16), c);
}

// 16 pixels into 52 bytes at dst: the 48 of their B,G,R, then four more that the next step
// overwrites. Each four pixels take one pack of B, G and R and one byte shuffle.
[[gnu::always_inline]] inline void Store16Over(uint8_t* dst, const Sums& s, const Constants& c) {
    const __m256i rr = _mm256_packs_epi32(s.r_lo, s.r_hi);  // per half: R0..3 R4..7
    // Per half: B0..3 G0..3 R0..3 R4..7, and B4..7 G4..7 R0..3 R4..7.
    const __m256i lo = _mm256_packus_epi16(_mm256_packs_epi32(s.b_lo, s.g_lo), rr);
    const __m256i hi = _mm256_packus_epi16(_mm256_packs_epi32(s.b_hi, s.g_hi), rr);
    const __m256i q0 = _mm256_shuffle_epi8(lo, c.quad_lo), q1 = _mm256_shuffle_epi8(hi, c.quad_hi);
    // In this order each store covers the four spare bytes of the one before.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(q0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 12), _mm256_castsi256_si128(q1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 24), _mm256_extracti128_si256(q0, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 36), _mm256_extracti128_si256(q1, 1));
}

[[gnu::always_inline]] inline void Convert16Over(uint8_t* dst, __m128i y8, __m128i cb8, __m128i cr8,
                                                 const Constants& c) {
    Store16Over(dst, ChannelSums(y8, cb8, cr8, c), c);
}

// 16 pixels from 16 bytes each of Y, Cb, Cr into 48 bytes at dst.
[[gnu::always_inline]] inline void Convert16(uint8_t* dst, __m128i y8, __m128i cb8, __m128i cr8, const Constants& c) {
    const Sums s = ChannelSums(y8, cb8, cr8, c);
    // The signed packs put the pixels of each half back in order.
    const __m256i b = _mm256_packs_epi32(s.b_lo, s.b_hi), g = _mm256_packs_epi32(s.g_lo, s.g_hi),
                  r = _mm256_packs_epi32(s.r_lo, s.r_hi);
    const __m256i bg = _mm256_packus_epi16(b, g);  // per half: B0..7 G0..7
    const __m256i rr = _mm256_packus_epi16(r, r);  // per half: R0..7 R0..7
    const __m256i head = _mm256_or_si256(_mm256_shuffle_epi8(bg, c.head_bg), _mm256_shuffle_epi8(rr, c.head_r));
    const __m256i tail = _mm256_or_si256(_mm256_shuffle_epi8(bg, c.tail_bg), _mm256_shuffle_epi8(rr, c.tail_r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(head));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16), _mm256_castsi256_si128(tail));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 24), _mm256_extracti128_si256(head, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 40), _mm256_extracti128_si256(tail, 1));
}

inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// Eight chroma samples from s to sixteen: each followed by its rounded-up midpoint with the next
// (the byte average), or by itself where the row ends.
inline __m128i Widen8(const uint8_t* s) { return _mm_unpacklo_epi8(Load8(s), _mm_avg_epu8(Load8(s), Load8(s + 1))); }
inline __m128i Double8(const uint8_t* s) { return _mm_unpacklo_epi8(Load8(s), Load8(s)); }

// 16 pixels from y and their chroma quads (see below) into 52 bytes at dst.
[[gnu::always_inline]] inline void Half422(uint8_t* dst, const uint8_t* y, __m256i quads, const Constants& c) {
    const __m256i luma = _mm256_broadcastsi128_si256(Load16(y));
    const __m256i y_lo = _mm256_add_epi16(_mm256_shuffle_epi8(luma, c.y_lo), c.y_pair);
    const __m256i y_hi = _mm256_add_epi16(_mm256_shuffle_epi8(luma, c.y_hi), c.y_pair);
    const __m256i cc_lo = _mm256_sub_epi16(_mm256_shuffle_epi8(quads, c.cc_lo), c.c128);
    const __m256i cc_hi = _mm256_sub_epi16(_mm256_shuffle_epi8(quads, c.cc_hi), c.c128);
    Store16Over(dst, PairSums(y_lo, y_hi, cc_lo, cc_hi, c), c);
}

// 32 pixels from y and sixteen chroma samples (seventeen read) into 100 bytes at dst, the last
// four of which the next step overwrites.
[[gnu::always_inline]] inline void Convert32Over422(uint8_t* dst, const uint8_t* y, const uint8_t* cb,
                                                    const uint8_t* cr, const Constants& c) {
    // Cb in the low half, Cr in the high one; the samples, then their midpoints with the next.
    const __m256i s = _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(cb)), Load16(cr), 1);
    const __m256i t = _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(cb + 1)), Load16(cr + 1), 1);
    const __m256i mid = _mm256_avg_epu8(s, t);
    // Per half, four samples then their four midpoints: samples 0-7 (lo) and 8-15 (hi).
    const __m256i lo = _mm256_unpacklo_epi32(s, mid), hi = _mm256_unpackhi_epi32(s, mid);
    // Each half: Cb of four samples and midpoints, then Cr of the same.
    Half422(dst, y, _mm256_permute4x64_epi64(lo, 0xD8), c);
    Half422(dst + 48, y + 16, _mm256_permute4x64_epi64(hi, 0xD8), c);
}

}  // namespace

void ConvertRowAvx2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                    const ColourCoefficients& k) {
    const Constants c(k);
    int i = 0;
    // Another whole step follows each of these.
    for (; i + 32 <= width; i += 16) Convert16Over(bgr + 3 * i, Load16(y + i), Load16(cb + i), Load16(cr + i), c);
    if (i + 16 <= width) {
        Convert16(bgr + 3 * i, Load16(y + i), Load16(cb + i), Load16(cr + i), c);
        i += 16;
    }
    if (i < width) ConvertRowScalar(bgr + 3 * i, y + i, cb + i, cr + i, width - i, k);
}

void ConvertRow422Avx2(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                       const ColourCoefficients& k) {
    const Constants c(k);
    const int last = width - 16;  // the pixels of the last eight chroma samples
    int i = 0;
    for (; i + 32 <= last; i += 32) Convert32Over422(bgr + 3 * i, y + i, cb + i / 2, cr + i / 2, c);
    for (; i < last; i += 16) {
        Convert16Over(bgr + 3 * i, Load16(y + i), Widen8(cb + i / 2), Widen8(cr + i / 2), c);
    }
    Convert16(bgr + 3 * last, Load16(y + last), Double8(cb + last / 2), Double8(cr + last / 2), c);
}

#undef QUILLON_MASK

}  // namespace quillon
