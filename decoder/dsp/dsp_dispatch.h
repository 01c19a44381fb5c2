// Kernel selection shared by the DSP units.
#pragma once

namespace quillon {

// Instruction-set levels of the kernels, lowest first.
enum class KernelLevel : int { kScalar = 0, kSse2 = 1, kAvx2 = 2 };

// Test hook: the highest level a kernel getter may hand out (kAvx2 after load). Getters read it
// when called, so set it before fetching kernels. A level the processor lacks is never used.
void SetKernelLevelCap(KernelLevel cap);
// Test hook: SetKernelLevelCap(kScalar) when force is set, else kAvx2.
void SetForceScalarKernels(bool force);
bool ForceScalarKernels();
// True when the processor has AVX2 and the cap allows it.
bool UseAvx2Kernels();

// True when SIMD kernels were built into the library.
constexpr bool HaveSimdKernels() {
#if defined(QUILLON_HAVE_X86_SIMD)
    return true;
#else
    return false;
#endif
}

}  // namespace quillon
