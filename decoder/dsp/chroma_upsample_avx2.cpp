// AVX2 chroma up-sampling rows, 32 samples per step: the weighted blend as unsigned-by-signed
// byte multiply-adds of interleaved rows (sums below 2048, no saturation), the horizontal
// midpoint with the byte average, which rounds up exactly as required. The 128-bit lanes are
// interleaved and packed in place, so the byte order comes out unchanged.
#include <immintrin.h>

#include "dsp/chroma_upsample.h"

namespace quillon {

namespace {

void BlendAvx2(uint8_t* out, const uint8_t* a, const uint8_t* b, int width, int wa, int wb, int shift) {
    const __m256i weights = _mm256_set1_epi16(static_cast<int16_t>((wb << 8) | wa));
    const __m256i round = _mm256_set1_epi16(static_cast<int16_t>(1 << (shift - 1)));
    const __m128i count = _mm_cvtsi32_si128(shift);
    if (width < 32) return Sse2ChromaKernels().blend(out, a, b, width, wa, wb, shift);
    // The last step ends at the row's end, overlapping the one before it.
    for (int i = 0;; i += 32) {
        if (i > width - 32) i = width - 32;
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i lo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(x, y), weights);
        const __m256i hi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(x, y), weights);
        const __m256i lo_s = _mm256_srl_epi16(_mm256_add_epi16(lo, round), count);
        const __m256i hi_s = _mm256_srl_epi16(_mm256_add_epi16(hi, round), count);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo_s, hi_s));
        if (i == width - 32) return;
    }
}

void WidenAvx2(uint8_t* out, const uint8_t* in, int in_width) {
    const int interpolated = in_width - 8;
    int i = 0;
    // in[i + 32] is read, so whole steps stop 32 short of the first doubled sample's end.
    for (; i + 32 <= interpolated; i += 32) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 1));
        const __m256i mid = _mm256_avg_epu8(s, t);
        const __m256i lo = _mm256_unpacklo_epi8(s, mid);  // outputs 0..15 | 32..47
        const __m256i hi = _mm256_unpackhi_epi8(s, mid);  // outputs 16..31 | 48..63
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 32), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    // The rest as the SSE2 kernel does it: a row of its own that starts at sample i.
    Sse2ChromaKernels().widen(out + 2 * i, in + i, in_width - i);
}

const ChromaKernels kAvx2 = {BlendAvx2, WidenAvx2};

}  // namespace

const ChromaKernels& Avx2ChromaKernels() { return kAvx2; }

}  // namespace quillon
