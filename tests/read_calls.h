// Test support: how many read system calls this process has made so far.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace vexlo_test {

// The "syscr" count of /proc/self/io, or -1 where the kernel does not keep it.
inline int64_t ReadSystemCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value) {
        if (key == "syscr:") return value;
    }
    return -1;
}

}  // namespace vexlo_test
