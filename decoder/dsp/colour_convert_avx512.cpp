// AVX-512 colour conversion, 32 pixels per step: the multiply-add sums of the AVX2 kernel on
// 512-bit registers (each 128-bit lane works on its own eight pixels, exactly as there; the
// chroma products are added to the luma term by the accumulating multiply-add), then two
// two-table byte permutes lay out the 96 bytes of B,G,R.
// Some AVX-512 intrinsics pass a deliberately undefined operand, which the compiler's flow
// analysis reports as uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <array>

#include "dsp/colour_convert.h"

namespace quillon {

namespace {

inline __m512i Pair(int32_t lo, int32_t hi) {
    return _mm512_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | static_cast<uint16_t>(lo)));
}

// Byte indices of the two permutes. After the packs, 128-bit lane L of bg holds B of pixels
// 8L..8L+7 in bytes 0..7 and G in bytes 8..15, and lane L of rr holds R in bytes 0..7. Output
// byte o is channel o % 3 of pixel o / 3; indices of 64 and more take rr.
constexpr std::array<uint8_t, 128> MakePermutes() {
    std::array<uint8_t, 128> idx{};
    for (int o = 0; o < 96; ++o) {
        const int p = o / 3, lane = p / 8, q = p % 8;
        switch (o % 3) {
        case 0: idx[o] = static_cast<uint8_t>(16 * lane + q); break;
        case 1: idx[o] = static_cast<uint8_t>(16 * lane + 8 + q); break;
        default: idx[o] = static_cast<uint8_t>(64 + 16 * lane + q); break;
        }
    }
    return idx;
}

alignas(64) constexpr std::array<uint8_t, 128> kPermutes = MakePermutes();

// Byte indices that gather the word pairs of 32 pixels from half-width chroma, pixels 0-3 of each
// 128-bit lane (lo) then 4-7 (hi), lane L holding pixels 8L..8L+7. Luma: byte p of the row
// in the low byte of each 32-bit lane. Chroma: from Cb samples (0..15) and Cr samples (16..31)
// of one table and their midpoints at the same places of the second (64 on), Cb in byte 0 and Cr
// in byte 2 of each 32-bit lane.
constexpr std::array<uint8_t, 256> MakeGathers() {
    std::array<uint8_t, 256> idx{};
    for (int half = 0; half < 2; ++half) {
        for (int lane = 0; lane < 4; ++lane) {
            for (int j = 0; j < 4; ++j) {
                const int p = 8 * lane + 4 * half + j, o = 64 * half + 16 * lane + 4 * j;
                idx[o] = static_cast<uint8_t>(p);
                const int from = (p % 2 ? 64 : 0) + p / 2;
                idx[128 + o] = static_cast<uint8_t>(from);
                idx[128 + o + 2] = static_cast<uint8_t>(from + 16);
            }
        }
    }
    return idx;
}

alignas(64) constexpr std::array<uint8_t, 256> kGathers = MakeGathers();

struct Constants {
    __m512i one, c128, yoff, kbase, kb, kg, kr, head, tail, y_lo, y_hi, cc_lo, cc_hi, y_fill, y_pair_off;
    explicit Constants(const ColourCoefficients& k)
        : one(_mm512_set1_epi16(1)),
          c128(_mm512_set1_epi16(128)),
          yoff(_mm512_set1_epi16(static_cast<int16_t>(k.y_offset))),
          kbase(Pair(k.y_gain, 4096)),
          kb(Pair(k.cb_to_b, 0)),
          kg(Pair(k.cb_to_g, k.cr_to_g)),
          kr(Pair(0, k.cr_to_r)),
          head(_mm512_load_si512(kPermutes.data())),
          tail(_mm512_load_si512(kPermutes.data() + 64)),
          y_lo(_mm512_load_si512(kGathers.data())),
          y_hi(_mm512_load_si512(kGathers.data() + 64)),
          cc_lo(_mm512_load_si512(kGathers.data() + 128)),
          cc_hi(_mm512_load_si512(kGathers.data() + 192)),
          // The word pair (-, 1) that a gathered luma byte completes.
          y_fill(_mm512_set1_epi32(1 << 16)),
          y_pair_off(_mm512_set1_epi32(static_cast<uint16_t>(k.y_offset))) {}
};

// Byte 0 of each 32-bit lane, and bytes 0 and 2.
constexpr __mmask64 kLumaBytes = 0x1111111111111111ull, kChromaBytes = 0x5555555555555555ull;

// 32 pixels into 96 bytes at dst from the word pairs (Y - y_offset, 1) and (Cb - 128, Cr - 128) of
// pixels 0-3 (lo) and 4-7 (hi) of each 128-bit lane.
[[gnu::always_inline]] inline void Store32(uint8_t* dst, __m512i y_lo, __m512i y_hi, __m512i cc_lo, __m512i cc_hi,
                                           const Constants& c) {
    const __m512i base_lo = _mm512_madd_epi16(y_lo, c.kbase);
    const __m512i base_hi = _mm512_madd_epi16(y_hi, c.kbase);
    auto channel = [&](__m512i coef) {
        const __m512i lo = _mm512_srai_epi32(_mm512_dpwssd_epi32(base_lo, cc_lo, coef), 13);
        const __m512i hi = _mm512_srai_epi32(_mm512_dpwssd_epi32(base_hi, cc_hi, coef), 13);
        return _mm512_packs_epi32(lo, hi);
    };
    const __m512i b = channel(c.kb), g = channel(c.kg), r = channel(c.kr);
    const __m512i bg = _mm512_packus_epi16(b, g);
    const __m512i rr = _mm512_packus_epi16(r, r);
    _mm512_storeu_si512(dst, _mm512_permutex2var_epi8(bg, c.head, rr));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 64),
                        _mm512_castsi512_si256(_mm512_permutex2var_epi8(bg, c.tail, rr)));
}

inline __m256i Load32(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline __m128i Load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// 32 pixels from 32 bytes each of Y, Cb, Cr into 96 bytes at dst.
[[gnu::always_inline]] inline void Convert32(uint8_t* dst, __m256i y8, __m256i cb8, __m256i cr8, const Constants& c) {
    const __m512i y16 = _mm512_sub_epi16(_mm512_cvtepu8_epi16(y8), c.yoff);
    const __m512i cb16 = _mm512_sub_epi16(_mm512_cvtepu8_epi16(cb8), c.c128);
    const __m512i cr16 = _mm512_sub_epi16(_mm512_cvtepu8_epi16(cr8), c.c128);
    Store32(dst, _mm512_unpacklo_epi16(y16, c.one), _mm512_unpackhi_epi16(y16, c.one),
            _mm512_unpacklo_epi16(cb16, cr16), _mm512_unpackhi_epi16(cb16, cr16), c);
}

// 32 pixels from y and sixteen chroma samples (seventeen read) into 96 bytes at dst.
[[gnu::always_inline]] inline void Convert32From422(uint8_t* dst, const uint8_t* y, const uint8_t* cb,
                                                    const uint8_t* cr, const Constants& c) {
    // Cb then Cr samples, and their midpoints with the next.
    const __m256i s = _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(cb)), Load16(cr), 1);
    const __m256i t = _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(cb + 1)), Load16(cr + 1), 1);
    const __m512i samples = _mm512_castsi256_si512(s), mid = _mm512_castsi256_si512(_mm256_avg_epu8(s, t));
    const __m512i luma = _mm512_castsi256_si512(Load32(y));
    auto y_pairs = [&](__m512i idx) {
        return _mm512_sub_epi16(_mm512_mask_permutexvar_epi8(c.y_fill, kLumaBytes, idx, luma), c.y_pair_off);
    };
    auto cc_pairs = [&](__m512i idx) {
        return _mm512_sub_epi16(_mm512_maskz_permutex2var_epi8(kChromaBytes, samples, idx, mid), c.c128);
    };
    Store32(dst, y_pairs(c.y_lo), y_pairs(c.y_hi), cc_pairs(c.cc_lo), cc_pairs(c.cc_hi), c);
}

inline __m128i Load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// The last sixteen samples of a row: the first eight widened, the last eight doubled.
inline __m256i WidenEnd16(const uint8_t* s) {
    const __m128i a = Load8(s), b = Load8(s + 8);
    const __m128i head = _mm_unpacklo_epi8(a, _mm_avg_epu8(a, Load8(s + 1)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(head), _mm_unpacklo_epi8(b, b), 1);
}

}  // namespace

void ConvertRowAvx512(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                      const ColourCoefficients& k) {
    const Constants c(k);
    int i = 0;
    for (; i + 32 <= width; i += 32) Convert32(bgr + 3 * i, Load32(y + i), Load32(cb + i), Load32(cr + i), c);
    if (i < width) ConvertRowAvx2(bgr + 3 * i, y + i, cb + i, cr + i, width - i, k);
}

void ConvertRow422Avx512(uint8_t* bgr, const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                         const ColourCoefficients& k) {
    if (width < 32) return ConvertRow422Avx2(bgr, y, cb, cr, width, k);
    const Constants c(k);
    // The last 32 pixels (their chroma ends the row) in one step of their own, which may
    // overlap the one before it and writes the same bytes there.
    const int last = width - 32;
    for (int i = 0; i < last; i += 32) Convert32From422(bgr + 3 * i, y + i, cb + i / 2, cr + i / 2, c);
    Convert32(bgr + 3 * last, Load32(y + last), WidenEnd16(cb + last / 2), WidenEnd16(cr + last / 2), c);
}

}  // namespace quillon
