/*
 * Derives the frame period from the rate setting and busy-waits on the given clock until each
 * frame's time.
 */
#include "app/playback/frame_pacer.h"

namespace vexlo {

int32_t ClampInt(int32_t value, int32_t low, int32_t high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

uint32_t FramePeriodFor(int32_t rate) {
  const uint32_t r = static_cast<uint32_t>(rate);
  if (r == 0) return 0;
  return static_cast<uint32_t>(ClampInt(static_cast<int32_t>(1000u / r), 0, 1000));
}

void FramePacer::WaitForFrame(const MillisecondClock& clock) {
  if (framePeriod_ == 0) return;
  uint32_t now = clock();
  while (now < nextFrameTime_) now = clock();
  nextFrameTime_ += framePeriod_;
  // For example with period 40 and next 1000, a frame shown at 1100 gives next 1100 rather than
  // 1040. The following frame then passes at once and pacing resumes 40 ms apart, with no burst of
  // catch-up frames.
  if (now > nextFrameTime_) nextFrameTime_ = now;
}

}  // namespace vexlo
