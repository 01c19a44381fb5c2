// SSE2 block stores: saturating 16-bit adds keep the sign of any int16 sum, and the unsigned
// pack clamps to 0..255, so the results equal the exact clamped sums.
#include <emmintrin.h>

#include "dsp/block_add.h"

namespace quillon {

namespace {

void PutIntraSse2(uint8_t* dst, ptrdiff_t stride, const int16_t* block) {
    const __m128i bias = _mm_set1_epi16(128);
    // block is read as eight unaligned 128-bit rows of eight int16, and each step handles rows r
    // and r + 1 together.
    const __m128i* in = reinterpret_cast<const __m128i*>(block);
    for (int r = 0; r < 8; r += 2, dst += 2 * stride) {
        const __m128i a = _mm_adds_epi16(_mm_loadu_si128(in + r), bias);
        const __m128i b = _mm_adds_epi16(_mm_loadu_si128(in + r + 1), bias);
        // packus saturates the sixteen words to 0..255, with row r in the low eight bytes and row
        // r + 1 in the high eight.
        const __m128i packed = _mm_packus_epi16(a, b);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), packed);
        // Shifting right by 8 bytes brings row r + 1 to the low half for its own 8-byte store.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + stride), _mm_srli_si128(packed, 8));
    }
}

void AddSse2(uint8_t* dst, ptrdiff_t stride, const int16_t* block) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i* in = reinterpret_cast<const __m128i*>(block);
    for (int r = 0; r < 8; r += 2, dst += 2 * stride) {
        // The eight prediction bytes of each row are zero-extended to words so the int16 residual
        // can be added. For example, 250 + 20 stays 270 as a word, and the pack then clamps it to
        // 255.
        const __m128i p0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst)), zero);
        const __m128i p1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(dst + stride)), zero);
        const __m128i packed =
            _mm_packus_epi16(_mm_adds_epi16(p0, _mm_loadu_si128(in + r)), _mm_adds_epi16(p1, _mm_loadu_si128(in + r + 1)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + stride), _mm_srli_si128(packed, 8));
    }
}

const BlockAddKernels kSse2 = {PutIntraSse2, AddSse2};

}  // namespace

const BlockAddKernels& Sse2BlockAddKernels() { return kSse2; }

}  // namespace quillon
