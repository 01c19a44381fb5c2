#pragma once
// The millisecond clock of playback: monotonic, counted from the first call in the
// process, so its 32-bit value wraps only after 49 days of running.
#include <cstdint>
#include <functional>

namespace vexlo {

uint32_t MillisecondTimer();

// A clock as the play thread and the pacing take it; tests pass fake ones.
using MillisecondClock = std::function<uint32_t()>;

}  // namespace vexlo
