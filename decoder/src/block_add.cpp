/*
 * Picks the block writers: SSE2 kernels when built with x86 SIMD and not forced scalar, otherwise
 * these scalar loops, which clamp each sum through ClampByte.
 */
#include "block_add.h"

#include "dsp/dsp_dispatch.h"

namespace quillon {
namespace {

inline uint8_t ClampByte(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

void StoreBlockScalar(uint8_t* origin, ptrdiff_t step, const int16_t* block) {
    for (int r = 0; r < 8; ++r, origin += step, block += 8) {
        // For example, coefficient -200 stores 0 (-72 clamped) and 140 stores 255 (268 clamped).
        for (int c = 0; c < 8; ++c) origin[c] = ClampByte(block[c] + 128);
    }
}

void AddBlockScalar(uint8_t* origin, ptrdiff_t step, const int16_t* block) {
    for (int r = 0; r < 8; ++r, origin += step, block += 8) {
        for (int c = 0; c < 8; ++c) origin[c] = ClampByte(origin[c] + block[c]);
    }
}

}  // namespace

const BlockWriteKernels& ScalarBlockWriteKernels() {
    // The table is built once, on first call, and shared by every caller.
    static const BlockWriteKernels kernels{StoreBlockScalar, AddBlockScalar};
    return kernels;
}

const BlockWriteKernels& GetBlockWriteKernels() {
#if defined(QUILLON_HAVE_X86_SIMD)
    if (!ForceScalarKernels()) return Sse2BlockWriteKernels();
#endif
    return ScalarBlockWriteKernels();
}

}  // namespace quillon
