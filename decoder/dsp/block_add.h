// Writing an inverse-transformed 8x8 block into a plane: intra blocks as 128 + value, non-intra
// blocks added to the prediction already there; both clamped to 0..255. block holds 64 int16
// in natural order (any values); dst rows are stride bytes apart, 8 bytes of each are written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon {

using BlockStoreKernel = void (*)(uint8_t* dst, ptrdiff_t stride, const int16_t* block);

struct BlockAddKernels {
    BlockStoreKernel put_intra;  // dst = clamp(block + 128)
    BlockStoreKernel add;        // dst = clamp(dst + block)
};

const BlockAddKernels& ScalarBlockAddKernels();
#if defined(QUILLON_HAVE_X86_SIMD)
const BlockAddKernels& Sse2BlockAddKernels();
#endif

}  // namespace quillon
