/*
 * Plain prediction kernels. There is one template instance for each width (8, 16) and each case,
 * laid out in the table in the case order of MotionCompCase. GetMotionCompKernels returns the SSE2
 * table unless scalar kernels are forced.
 */
#include "dsp/motion_comp.h"

#include "dsp/dsp_dispatch.h"

namespace quillon {

namespace {

template <int W, int Case>
void PredictScalar(uint8_t* dst, const uint8_t* src, ptrdiff_t lx, ptrdiff_t lx2, int h) {
    // Source and destination both advance by lx2 per row. lx is used only to reach the vertical
    // neighbour.
    for (int row = 0; row < h; ++row, src += lx2, dst += lx2) {
        for (int i = 0; i < W; ++i) {
            const int s0 = src[i];
            int v;
            // Case is a compile-time constant, so only one arm survives. For example, case 3 with
            // samples 10, 11, 12 and 13 gives (46 + 2) >> 2 = 12; case 7 on top of that with d =
            // 20 gives (46 + 80 + 6) >> 3 = 16.
            switch (Case) {
            case 0: v = s0; break;
            case 1: v = (s0 + src[i + lx] + 1) >> 1; break;
            case 2: v = (s0 + src[i + 1] + 1) >> 1; break;
            case 3: v = (s0 + src[i + 1] + src[i + lx] + src[i + lx + 1] + 2) >> 2; break;
            case 4: v = (dst[i] + s0 + 1) >> 1; break;
            case 5: v = (s0 + src[i + lx] + 2 * dst[i] + 3) >> 2; break;
            case 6: v = (s0 + src[i + 1] + 2 * dst[i] + 3) >> 2; break;
            default: v = (s0 + src[i + 1] + src[i + lx] + src[i + lx + 1] + 4 * dst[i] + 6) >> 3; break;
            }
            dst[i] = static_cast<uint8_t>(v);
        }
    }
}

const MotionCompKernels kScalar = {
    {PredictScalar<8, 0>, PredictScalar<8, 1>, PredictScalar<8, 2>, PredictScalar<8, 3>, PredictScalar<8, 4>,
     PredictScalar<8, 5>, PredictScalar<8, 6>, PredictScalar<8, 7>},
    {PredictScalar<16, 0>, PredictScalar<16, 1>, PredictScalar<16, 2>, PredictScalar<16, 3>, PredictScalar<16, 4>,
     PredictScalar<16, 5>, PredictScalar<16, 6>, PredictScalar<16, 7>},
};

}  // namespace

const MotionCompKernels& ScalarMotionCompKernels() { return kScalar; }

const MotionCompKernels& GetMotionCompKernels() {
#if defined(QUILLON_HAVE_X86_SIMD)
    if (!ForceScalarKernels()) return Sse2MotionCompKernels();
#endif
    return kScalar;
}

}  // namespace quillon
