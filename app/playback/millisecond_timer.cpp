/*
 * Returns steady-clock milliseconds since the first call, which returns 0, truncated to 32 bits.
 */
#include "app/playback/millisecond_timer.h"

#include <chrono>

namespace vexlo {

uint32_t MillisecondTimer() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

}  // namespace vexlo
