/*
 * Replaces the global operators new and delete with counting ones, and measures a call's processor
 * time and heap peak with them. Each block carries its requested size in a header, so release can
 * subtract that size from the live count. MeasureRun resets the peak to the live count before the
 * call.
 */
#include "support/heap_meter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "support/cpu_time.h"

namespace {

// Live and peak bytes of operator new, with the size kept in front of each block.
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
// A header as wide as the strictest basic alignment keeps the returned pointer aligned as malloc's
// is.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  const int64_t live = g_live += static_cast<int64_t>(size);
  int64_t peak = g_peak.load();
  // On failure compare_exchange_weak reloads peak, so the loop ends once live is stored or is no
  // longer above peak.
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  g_live -= static_cast<int64_t>(*static_cast<size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The sized forms ignore the size given and use the size in the header.
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace vexlo::test {

RunMeasure MeasureRun(const std::function<void()>& run) {
  const int64_t base = g_live.load();
  g_peak = base;
  const std::chrono::nanoseconds start = ProcessCpuTime();
  run();
  // With 1000 bytes live before the call and a run that holds 500 more at its height, peak is 500.
  return {ProcessCpuTime() - start, g_peak.load() - base};
}

void ExpectBoundedRun(FuzzTarget target, const uint8_t* data, size_t size, std::chrono::nanoseconds cpuBound,
                      int64_t heapBound) {
  const RunMeasure m = MeasureRun([&] { target(data, size); });
  EXPECT_LT(m.cpu, cpuBound) << size << " bytes";
  EXPECT_LT(m.peak, heapBound) << size << " bytes";
}

}  // namespace vexlo::test
