/*
 * Scalar 8x8 block stores, handed out by ScalarBlockAddKernels as a two-pointer table that the
 * SIMD tables mirror.
 */
#include "dsp/block_add.h"

namespace quillon {

namespace {

uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

void PutIntraScalar(uint8_t* dst, ptrdiff_t stride, const int16_t* block) {
    for (int r = 0; r < 8; ++r, dst += stride)
        for (int c = 0; c < 8; ++c) dst[c] = Clamp255(block[8 * r + c] + 128);
}

// Adding in int before clamping keeps sums such as 250 + 20 from wrapping at 8 bits.
void AddScalar(uint8_t* dst, ptrdiff_t stride, const int16_t* block) {
    for (int r = 0; r < 8; ++r, dst += stride)
        for (int c = 0; c < 8; ++c) dst[c] = Clamp255(dst[c] + block[8 * r + c]);
}

const BlockAddKernels kScalar = {PutIntraScalar, AddScalar};

}  // namespace

const BlockAddKernels& ScalarBlockAddKernels() { return kScalar; }

}  // namespace quillon
