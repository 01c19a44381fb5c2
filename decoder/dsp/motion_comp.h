// Motion-compensation kernels: form one prediction rectangle of one plane from a reference.
//
// A kernel writes h rows of w samples (w = 8 or 16). Row i reads the source at src + i*lx2 and
// writes the destination at dst + i*lx2. The case index is (dy & 1) + 2*(dx & 1) + 4*average:
//   0: s0                          4: (d + s0 + 1) >> 1
//   1: (s0 + sv + 1) >> 1          5: (s0 + sv + 2d + 3) >> 2
//   2: (s0 + sh + 1) >> 1          6: (s0 + sh + 2d + 3) >> 2
//   3: (s0 + sh + sv + shv + 2) >> 2   7: (s0 + sh + sv + shv + 4d + 6) >> 3
// where s0 is the source sample, sh the one to its right (s0 + 1), sv the one lx below (s0 + lx),
// shv = s0 + lx + 1, and d the destination sample before the write.
// Reads: columns 0..w-1 of each source row, plus column w when dx is odd, plus the same of the
// row lx further when dy is odd; the destination rows themselves when averaging. Nothing else is
// read or written, so the caller checks exactly that rectangle against the reference plane.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillon {

using MotionCompKernel = void (*)(uint8_t* dst, const uint8_t* src, ptrdiff_t lx, ptrdiff_t lx2, int h);

struct MotionCompKernels {
    MotionCompKernel w8[8];   // by case
    MotionCompKernel w16[8];  // by case

    MotionCompKernel Get(int width, int half_case) const { return width == 16 ? w16[half_case] : w8[half_case]; }
};

// The plain kernels, the reference of the SIMD ones.
const MotionCompKernels& ScalarMotionCompKernels();

#if defined(QUILLON_HAVE_X86_SIMD)
const MotionCompKernels& Sse2MotionCompKernels();
#endif

// The best available kernels, or the scalar ones while SetForceScalarKernels is on. Fetch the
// table once per picture (or keep it for the whole run) and index it per call.
const MotionCompKernels& GetMotionCompKernels();

// Case index of a vector in half samples (any sign) and the averaging flag.
constexpr int MotionCompCase(int dx, int dy, bool average) {
    return (dy & 1) + 2 * (dx & 1) + 4 * (average ? 1 : 0);
}

}  // namespace quillon
