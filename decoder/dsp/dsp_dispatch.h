// Kernel selection shared by the DSP units.
#pragma once

namespace quillon {

// Instruction-set levels of the kernels, lowest first.
enum class KernelLevel : int { kScalar = 0, kSse2 = 1, kAvx2 = 2, kAvx512 = 3 };

// Test hook: the highest level a kernel getter may hand out (kAvx512 after load). Getters read
// it when called, so set it before fetching kernels. A level the processor lacks is never used.
void SetKernelLevelCap(KernelLevel cap);
// Test hook: SetKernelLevelCap(kScalar) when force is set, else kAvx512.
void SetForceScalarKernels(bool force);
bool ForceScalarKernels();
// True when the processor has the level's instructions and the cap allows it.
bool UseAvx2Kernels();
bool UseAvx512Kernels();

// True when SIMD kernels were built into the library.
constexpr bool HaveSimdKernels() {
#if defined(QUILLON_HAVE_X86_SIMD)
    return true;
#else
    return false;
#endif
}

}  // namespace quillon
