#include "dsp/dsp_dispatch.h"

#include <atomic>

namespace quillon {

namespace {
std::atomic<bool> g_force_scalar{false};
}

void SetForceScalarKernels(bool force) { g_force_scalar.store(force, std::memory_order_relaxed); }

bool ForceScalarKernels() { return g_force_scalar.load(std::memory_order_relaxed); }

}  // namespace quillon
