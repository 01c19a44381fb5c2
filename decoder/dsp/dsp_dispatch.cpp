#include "dsp/dsp_dispatch.h"

#include <atomic>

#include "dsp/cpu_features.h"

namespace quillon {

namespace {
std::atomic<int> g_level_cap{static_cast<int>(KernelLevel::kAvx2)};
}

void SetKernelLevelCap(KernelLevel cap) { g_level_cap.store(static_cast<int>(cap), std::memory_order_relaxed); }

void SetForceScalarKernels(bool force) { SetKernelLevelCap(force ? KernelLevel::kScalar : KernelLevel::kAvx2); }

bool ForceScalarKernels() {
    return g_level_cap.load(std::memory_order_relaxed) == static_cast<int>(KernelLevel::kScalar);
}

bool UseAvx2Kernels() {
    return HaveSimdKernels() && g_level_cap.load(std::memory_order_relaxed) >= static_cast<int>(KernelLevel::kAvx2) &&
           CpuSupportsAvx2();
}

}  // namespace quillon
