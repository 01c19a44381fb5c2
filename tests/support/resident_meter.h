#pragma once
// Memory and processor time of one call as the system sees them: the most memory the process
// held in RAM at once while the call ran, above what it held when the call began, and the
// processor time all its threads spent meanwhile. Unlike the heap meter it sees every kind of
// allocation (calloc, the C libraries' own) by the pages they touch; untouched pages cost
// nothing here, as they cost nothing to the system.
#include <chrono>
#include <cstdint>
#include <functional>

#include "support/sanitizer_build.h"

namespace vexlo::test {

struct ResidentMeasure {
  int64_t peak = 0;                // bytes: the process's peak resident size less its size at the start
  std::chrono::nanoseconds cpu{};  // user and system time of the whole process
};

// Resets the process's peak resident size (writing 5 to /proc/self/clear_refs), runs Run and
// reads the peak back (VmHWM of /proc/self/status). Fails the test where the kernel cannot
// reset the peak. Other threads allocating meanwhile count too.
ResidentMeasure MeasureResident(const std::function<void()>& run);

inline constexpr int64_t kMiB = int64_t{1} << 20;

// Whether the growth measured is the program's own: under AddressSanitizer memory freed during the
// call waits in a quarantine (up to 256 MiB) and stays resident, so a call that frees and
// allocates row after row grows by what it freed. Tests bound the growth of such calls only here.
inline constexpr bool kFreedMemoryReused = !kAddressSanitized;

}  // namespace vexlo::test
