#pragma once
// Processor time and peak heap of one call. A program that calls MeasureRun gets, with it, an
// operator new that counts every allocation (this file's object replaces the global operators new
// and delete); other programs keep the usual ones.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "support/fuzz_replay.h"

namespace vexlo::test {

struct RunMeasure {
  std::chrono::nanoseconds cpu{};  // processor time of the process (all its threads) during the call
  int64_t peak = 0;  // the most heap bytes held at once above those held before the call
};

RunMeasure MeasureRun(const std::function<void()>& run);

// Runs target over data and expects it to stay below both bounds, the first on processor time
// (a failure names the size).
void ExpectBoundedRun(FuzzTarget target, const uint8_t* data, size_t size, std::chrono::nanoseconds cpuBound,
                      int64_t heapBound);

}  // namespace vexlo::test
