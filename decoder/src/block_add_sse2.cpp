// SSE2 twins of the block writes: a 16-bit saturating add followed by unsigned
// saturation to bytes gives exactly the clamp of the sum.
#include <emmintrin.h>

#include "block_add.h"

namespace quillon {
namespace {

void StoreBlockSse2(uint8_t* origin, ptrdiff_t step, const int16_t* block) {
    const __m128i bias = _mm_set1_epi16(128);
    for (int r = 0; r < 8; ++r, origin += step, block += 8) {
        __m128i v = _mm_adds_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), bias);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(origin), _mm_packus_epi16(v, v));
    }
}

void AddBlockSse2(uint8_t* origin, ptrdiff_t step, const int16_t* block) {
    const __m128i zero = _mm_setzero_si128();
    for (int r = 0; r < 8; ++r, origin += step, block += 8) {
        __m128i s = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(origin)), zero);
        __m128i v = _mm_adds_epi16(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(block)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(origin), _mm_packus_epi16(v, v));
    }
}

}  // namespace

const BlockWriteKernels& Sse2BlockWriteKernels() {
    static const BlockWriteKernels kernels{StoreBlockSse2, AddBlockSse2};
    return kernels;
}

}  // namespace quillon
