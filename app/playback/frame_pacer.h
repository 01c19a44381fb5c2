#pragma once
// Pacing of shown frames: the main thread waits, polling the millisecond clock, until
// the next frame's time, then sets the time after it. A late frame does not build up
// a backlog: pacing restarts from the moment it was shown.
#include <cstdint>

#include "app/playback/millisecond_timer.h"

namespace vexlo {

// Low when value < low, high when value > high, else value.
int32_t ClampInt(int32_t value, int32_t low, int32_t high);

// Frame period in ms of a frame-rate setting taken as unsigned: 0 (no pacing) for 0,
// else 1000 div rate clamped to 0..1000. 24 -> 41, 25 -> 40, 29 -> 34, 30 -> 33;
// rates above 1000 or negative give 0.
uint32_t FramePeriodFor(int32_t rate);

class FramePacer {
 public:
  void SetFramePeriod(int32_t rate) { framePeriod_ = FramePeriodFor(rate); }
  uint32_t FramePeriod() const { return framePeriod_; }
  uint32_t NextFrameTime() const { return nextFrameTime_; }
  // Start of a playback run.
  void Reset() { nextFrameTime_ = 0; }
  // Waits (polling clock) until the frame may be shown and schedules the next one.
  void WaitForFrame(const MillisecondClock& clock);

 private:
  uint32_t nextFrameTime_ = 0;
  uint32_t framePeriod_ = 0;
};

}  // namespace vexlo
