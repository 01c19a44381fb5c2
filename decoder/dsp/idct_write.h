// Inverse transform of a macroblock's coefficient blocks straight into the picture.
//
// A write kernel transforms the 64 coefficients of a block (natural order, any int16 values) with
// the inverse DCT of a variant, writes the 8x8 result into the plane at dst (8 bytes of each of 8
// rows, stride apart) and leaves the block all zero. add: dst = clamp(dst + value, 0, 255), for
// non-intra blocks; put: dst = clamp(value + 128, 0, 255), for intra blocks. A pair kernel does
// the same for two blocks (block0 to dst0 with rows stride0 apart, block1 to dst1 with rows
// stride1 apart); the two 8x8 areas must not overlap. Nothing else is read or written.
// rows (1..kIdctRows): the coefficients lie in the first rows rows of each block, the rest
// being zero, so a kernel may leave those rows unread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon {

inline constexpr int kIdctRows = 8;

using IdctWriteKernel = void (*)(uint8_t* dst, ptrdiff_t stride, int16_t* block, int rows);
using IdctWritePairKernel = void (*)(uint8_t* dst0, ptrdiff_t stride0, uint8_t* dst1, ptrdiff_t stride1,
                                     int16_t* block0, int16_t* block1, int rows);

struct IdctWriteKernels {
    IdctWriteKernel add;
    IdctWriteKernel put;
    IdctWritePairKernel add_pair;
    IdctWritePairKernel put_pair;
};

// Variants 1 and 2 (they give the same blocks): the plain twins, and the SIMD kernels.
const IdctWriteKernels& ScalarFixedIdctWriteKernels();
#if defined(QUILLON_HAVE_X86_SIMD)
const IdctWriteKernels& Sse2FixedIdctWriteKernels();
// Only on processors where CpuSupportsAvx2() is true.
const IdctWriteKernels& Avx2FixedIdctWriteKernels();

void IdctAddSse2(uint8_t* dst, ptrdiff_t stride, int16_t* block, int rows);
void IdctPutSse2(uint8_t* dst, ptrdiff_t stride, int16_t* block, int rows);
void IdctAddPairAvx2(uint8_t* dst0, ptrdiff_t stride0, uint8_t* dst1, ptrdiff_t stride1, int16_t* block0,
                     int16_t* block1, int rows);
void IdctPutPairAvx2(uint8_t* dst0, ptrdiff_t stride0, uint8_t* dst1, ptrdiff_t stride1, int16_t* block0,
                     int16_t* block1, int rows);
#endif

// The kernels of an IdctVariant value (1, 2, 3; anything else gives variant 3): the best
// available within the level cap of dsp_dispatch.h (AVX2 pairs when the processor has AVX2).
// Variant 3 transforms with InverseDctFloat and writes with the block stores of block_add.h.
const IdctWriteKernels& GetIdctWriteKernels(int variant);

}  // namespace quillon
