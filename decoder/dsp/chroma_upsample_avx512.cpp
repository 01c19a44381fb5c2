// AVX-512 chroma up-sampling rows: the AVX2 kernels' blend 64 samples per step (interleaved rows,
// unsigned-by-signed byte multiply-adds, packed back in place within each 128-bit lane); the
// horizontal widening is the AVX2 kernel's.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"  // undefined pass-through operands of some intrinsics
#include <immintrin.h>

#include "dsp/chroma_upsample.h"

namespace quillon {

namespace {

void BlendAvx512(uint8_t* out, const uint8_t* a, const uint8_t* b, int width, int wa, int wb, int shift) {
    if (width < 64) return Avx2ChromaKernels().blend(out, a, b, width, wa, wb, shift);
    const __m512i weights = _mm512_set1_epi16(static_cast<int16_t>((wb << 8) | wa));
    const __m512i round = _mm512_set1_epi16(static_cast<int16_t>(1 << (shift - 1)));
    const __m128i count = _mm_cvtsi32_si128(shift);
    // The last step ends at the row's end, overlapping the one before it.
    for (int i = 0;; i += 64) {
        if (i > width - 64) i = width - 64;
        const __m512i x = _mm512_loadu_si512(a + i);
        const __m512i y = _mm512_loadu_si512(b + i);
        const __m512i lo = _mm512_maddubs_epi16(_mm512_unpacklo_epi8(x, y), weights);
        const __m512i hi = _mm512_maddubs_epi16(_mm512_unpackhi_epi8(x, y), weights);
        const __m512i lo_s = _mm512_srl_epi16(_mm512_add_epi16(lo, round), count);
        const __m512i hi_s = _mm512_srl_epi16(_mm512_add_epi16(hi, round), count);
        _mm512_storeu_si512(out + i, _mm512_packus_epi16(lo_s, hi_s));
        if (i == width - 64) return;
    }
}

void WidenAvx512(uint8_t* out, const uint8_t* in, int in_width) { Avx2ChromaKernels().widen(out, in, in_width); }

// Constant-initialised: no code of this file runs before the processor has been checked.
const ChromaKernels kAvx512 = {BlendAvx512, WidenAvx512};

}  // namespace

const ChromaKernels& Avx512ChromaKernels() { return kAvx512; }

}  // namespace quillon
