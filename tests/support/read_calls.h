#pragma once
// How many read system calls this process has made, and how many bytes they returned.
#include <cstdint>
#include <functional>

namespace vexlo::test {

// The "syscr" count of /proc/self/io, or -1 where the kernel does not keep it.
int64_t ReadSystemCalls();

struct ReadTotals {
  int64_t calls = -1;  // read system calls ("syscr"); -1 where the kernel does not keep it
  int64_t bytes = -1;  // bytes they returned ("rchar")
};

// The read calls that work made and the bytes they returned, less the reads of
// /proc/self/io that this count makes itself. Nothing else may read meanwhile (the count
// is the whole process's).
ReadTotals ReadsDuring(const std::function<void()>& work);

}  // namespace vexlo::test
