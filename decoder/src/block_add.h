// Writing an inverse-transformed block into a plane: eight rows of eight samples.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon {

// Intra: sample := clamp(coefficient + 128, 0, 255).
// Non-intra: sample := clamp(sample + coefficient, 0, 255).
// Rows are step bytes apart; the block is 64 int16 in natural order, left unchanged.
using BlockWriteFunction = void (*)(uint8_t* origin, ptrdiff_t step, const int16_t* block);

struct BlockWriteKernels {
    BlockWriteFunction store;
    BlockWriteFunction add;
};

const BlockWriteKernels& ScalarBlockWriteKernels();
#if defined(QUILLON_HAVE_X86_SIMD)
const BlockWriteKernels& Sse2BlockWriteKernels();
#endif

// The best available kernels, or the scalar ones while SetForceScalarKernels is on.
const BlockWriteKernels& GetBlockWriteKernels();

}  // namespace quillon
