#pragma once
// How many read system calls this process has made so far.
#include <cstdint>

namespace vexlo::test {

// The "syscr" count of /proc/self/io, or -1 where the kernel does not keep it.
int64_t ReadSystemCalls();

}  // namespace vexlo::test
