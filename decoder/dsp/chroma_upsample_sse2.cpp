// SSE2 chroma up-sampling rows: weighted blends in 16 bits (sums stay below 2048), the
// horizontal midpoint with the byte average, which rounds up exactly as required.
#include <emmintrin.h>

#include "dsp/chroma_upsample.h"

namespace quillon {

namespace {

// Sixteen samples per step in 16-bit lanes, with a scalar tail for width % 16. The largest sum,
// 255 * 8 + 4 = 2044 for shift 3, fits a word, so the results match BlendScalar.
void BlendSse2(uint8_t* out, const uint8_t* a, const uint8_t* b, int width, int wa, int wb, int shift) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i va = _mm_set1_epi16(static_cast<int16_t>(wa));
    const __m128i vb = _mm_set1_epi16(static_cast<int16_t>(wb));
    const __m128i round = _mm_set1_epi16(static_cast<int16_t>(1 << (shift - 1)));
    const __m128i count = _mm_cvtsi32_si128(shift);
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Unpacking against zero widens bytes 0..7 (lo) and 8..15 (hi) to unsigned words before
        // the multiplies.
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), va),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), vb));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), va),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), vb));
        lo = _mm_srl_epi16(_mm_add_epi16(lo, round), count);
        hi = _mm_srl_epi16(_mm_add_epi16(hi, round), count);
        // packus puts lo's eight results before hi's, which restores sample order.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    const int r = 1 << (shift - 1);
    for (; i < width; ++i) out[i] = static_cast<uint8_t>((wa * a[i] + wb * b[i] + r) >> shift);
}

void WidenSse2(uint8_t* out, const uint8_t* in, int in_width) {
    // For example, with in_width 40 interpolated is 32: two vector steps cover samples 0..31, the
    // scalar loop runs none, and samples 32..39 are doubled.
    const int interpolated = in_width - 8;
    int i = 0;
    // in[i + 16] is read, so whole steps stop 16 short of the first doubled sample's end.
    for (; i + 16 <= interpolated; i += 16) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 1));
        // avg_epu8 gives (s + t + 1) >> 1, the same rounded-up midpoint as the scalar formula.
        const __m128i mid = _mm_avg_epu8(s, t);
        // Interleaving each sample with its midpoint gives the out[2i], out[2i + 1] pairs.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(s, mid));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(s, mid));
    }
    for (; i < interpolated; ++i) {
        out[2 * i] = in[i];
        out[2 * i + 1] = static_cast<uint8_t>((in[i] + in[i + 1] + 1) >> 1);
    }
    // When in_width is below 8, interpolated is negative, so the start is clamped to 0 and every
    // sample is doubled.
    for (i = interpolated < 0 ? 0 : interpolated; i < in_width; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}

const ChromaKernels kSse2 = {BlendSse2, WidenSse2};

}  // namespace

const ChromaKernels& Sse2ChromaKernels() { return kSse2; }

}  // namespace quillon
