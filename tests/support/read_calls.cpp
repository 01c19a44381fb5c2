#include "support/read_calls.h"

#include <fstream>
#include <string>

namespace vexlo::test {

int64_t ReadSystemCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value) {
    if (key == "syscr:") return value;
  }
  return -1;
}

}  // namespace vexlo::test
