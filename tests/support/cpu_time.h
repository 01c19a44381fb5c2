#pragma once
// Processor time of the calling thread and of the whole process. Bounds on the cost of work are
// set on these: a busy machine stretches the time on the wall by any amount, the processor time
// of the work less (shared caches and cores; work on large buffers was seen to take four times
// its quiet figure). A bound holds on any machine when it is at least ten times the quiet figure
// of the build it runs in, AddressSanitizer's included.
#include <chrono>
#include <ctime>

namespace vexlo::test {

inline std::chrono::nanoseconds CpuClock(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

inline std::chrono::nanoseconds ThreadCpuTime() { return CpuClock(CLOCK_THREAD_CPUTIME_ID); }
inline std::chrono::nanoseconds ProcessCpuTime() { return CpuClock(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace vexlo::test
