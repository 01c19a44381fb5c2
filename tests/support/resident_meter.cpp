/*
 * Measures one call's resident-memory growth and processor time. It resets the kernel's peak
 * resident size, reads the current VmRSS and the process CPU clock, runs the call, then reads
 * VmHWM and the clock again. The growth is the peak less the starting size.
 */
#include "support/resident_meter.h"

#include <gtest/gtest.h>
#include <time.h>

#include <fstream>
#include <sstream>
#include <string>

namespace vexlo::test {

namespace {

// A "Key:   123 kB" line of /proc/self/status, in bytes; -1 when missing.
int64_t StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) {
      std::istringstream fields(line.substr(std::string(key).size()));
      int64_t kb = -1;
      fields >> kb;
      // kB to bytes: "VmHWM:   2048 kB" gives 2048 * 1024 = 2097152.
      return kb < 0 ? -1 : kb * 1024;
    }
  return -1;
}

bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  // Checked after flush, so a write the kernel refuses shows as failure.
  return clear.good();
}

std::chrono::nanoseconds ProcessCpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

}  // namespace

ResidentMeasure MeasureResident(const std::function<void()>& run) {
  const bool reset = ResetPeak();
  EXPECT_TRUE(reset) << "the kernel cannot reset the peak resident size";
  const int64_t base = StatusBytes("VmRSS:");
  const std::chrono::nanoseconds start = ProcessCpu();
  run();
  ResidentMeasure m;
  m.cpu = ProcessCpu() - start;
  const int64_t peak = StatusBytes("VmHWM:");
  EXPECT_TRUE(base >= 0 && peak >= 0) << "no VmRSS or VmHWM in /proc/self/status";
  // When either value is -1 this difference means nothing, but the test has already failed above.
  m.peak = peak - base;
  return m;
}

}  // namespace vexlo::test
