/*
 * Keeps a process-wide kernel level cap in one atomic and combines it with the build flag and the
 * processor probes to decide which kernel level may run. Relaxed ordering only makes each read and
 * write of the cap free of data races.
 */
#include "dsp/dsp_dispatch.h"

#include <atomic>

#include "dsp/cpu_features.h"

namespace quillon {

namespace {
std::atomic<int> g_level_cap{static_cast<int>(KernelLevel::kAvx512)};

bool Allowed(KernelLevel level) {
    return HaveSimdKernels() && g_level_cap.load(std::memory_order_relaxed) >= static_cast<int>(level);
}
}

void SetKernelLevelCap(KernelLevel cap) { g_level_cap.store(static_cast<int>(cap), std::memory_order_relaxed); }

void SetForceScalarKernels(bool force) { SetKernelLevelCap(force ? KernelLevel::kScalar : KernelLevel::kAvx512); }

// Only a cap of exactly kScalar counts, so a cap of kSse2 does not report forced scalar.
bool ForceScalarKernels() {
    return g_level_cap.load(std::memory_order_relaxed) == static_cast<int>(KernelLevel::kScalar);
}

bool UseAvx2Kernels() { return Allowed(KernelLevel::kAvx2) && CpuSupportsAvx2(); }

bool UseAvx512Kernels() { return Allowed(KernelLevel::kAvx512) && CpuSupportsAvx512(); }

}  // namespace quillon
