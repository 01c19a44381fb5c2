/*
 * Builds the write-kernel tables that GetIdctWriteKernels returns for each variant. The scalar and
 * float entries are composed from three steps: transform the block in place, store it with a
 * block-add kernel, then zero the block. Those entries ignore rows. Their pair kernels simply call
 * the single kernel once per block. The SSE2 fixed-point kernels transform and write in one step.
 * The AVX2 table keeps the SSE2 single kernels but uses the two-block AVX2 kernels for pairs.
 */
#include "dsp/idct_write.h"

#include <cstring>

#include "dsp/block_add.h"
#include "dsp/dsp_dispatch.h"
#include "dsp/idct.h"

namespace quillon {

namespace {

// The transform and the store table are template arguments, so each combination is a separate
// function whose address fits an IdctWriteKernel.
template <InverseDctFunction transform, const BlockAddKernels& (*stores)(), bool intra>
void TransformAndWrite(uint8_t* dst, ptrdiff_t stride, int16_t* block, int /*rows*/) {
    transform(block);
    const BlockAddKernels& k = stores();
    (intra ? k.put_intra : k.add)(dst, stride, block);
    // The block is cleared only after the store, because the store reads the transformed
    // coefficients from it.
    std::memset(block, 0, 64 * sizeof(int16_t));
}

template <IdctWriteKernel single>
void Pair(uint8_t* dst0, ptrdiff_t stride0, uint8_t* dst1, ptrdiff_t stride1, int16_t* block0, int16_t* block1,
          int rows) {
    single(dst0, stride0, block0, rows);
    single(dst1, stride1, block1, rows);
}

template <InverseDctFunction transform, const BlockAddKernels& (*stores)()>
constexpr IdctWriteKernels MakeKernels() {
    constexpr IdctWriteKernel add = TransformAndWrite<transform, stores, false>;
    constexpr IdctWriteKernel put = TransformAndWrite<transform, stores, true>;
    // Pair kernels built from these single kernels just handle block0 and then block1.
    return {add, put, Pair<add>, Pair<put>};
}

constexpr IdctWriteKernels kScalarFixed = MakeKernels<InverseDctFixedScalar, ScalarBlockAddKernels>();
constexpr IdctWriteKernels kScalarFloat = MakeKernels<InverseDctFloat, ScalarBlockAddKernels>();
#if defined(QUILLON_HAVE_X86_SIMD)
constexpr IdctWriteKernels kSse2Fixed = {IdctAddSse2, IdctPutSse2, Pair<IdctAddSse2>, Pair<IdctPutSse2>};
constexpr IdctWriteKernels kAvx2Fixed = {IdctAddSse2, IdctPutSse2, IdctAddPairAvx2, IdctPutPairAvx2};
constexpr IdctWriteKernels kSse2Float = MakeKernels<InverseDctFloat, Sse2BlockAddKernels>();
#endif

}  // namespace

const IdctWriteKernels& ScalarFixedIdctWriteKernels() { return kScalarFixed; }

#if defined(QUILLON_HAVE_X86_SIMD)
const IdctWriteKernels& Sse2FixedIdctWriteKernels() { return kSse2Fixed; }
const IdctWriteKernels& Avx2FixedIdctWriteKernels() { return kAvx2Fixed; }
#endif

// Only variants 1 and 2 count as fixed point; any other value, such as 0 or 7, takes the float
// path.
const IdctWriteKernels& GetIdctWriteKernels(int variant) {
    const bool fixed = variant == kIdctVariantMmx || variant == kIdctVariantSse;
#if defined(QUILLON_HAVE_X86_SIMD)
    // Unless scalar kernels are forced, float always uses the SSE2 block stores, and fixed point
    // uses the AVX2 table only when UseAvx2Kernels says so.
    if (!ForceScalarKernels()) {
        if (!fixed) return kSse2Float;
        return UseAvx2Kernels() ? kAvx2Fixed : kSse2Fixed;
    }
#endif
    return fixed ? kScalarFixed : kScalarFloat;
}

}  // namespace quillon
