// Kernel selection shared by the DSP units.
#pragma once

namespace quillon {

// Test hook: while set, every kernel getter hands out the scalar twin instead of a SIMD kernel.
// Getters read it when called, so set it before fetching kernels.
void SetForceScalarKernels(bool force);
bool ForceScalarKernels();

// True when SIMD kernels were built into the library.
constexpr bool HaveSimdKernels() {
#if defined(QUILLON_HAVE_X86_SIMD)
    return true;
#else
    return false;
#endif
}

}  // namespace quillon
