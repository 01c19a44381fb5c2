#pragma once
// Time for the animation painter: a millisecond clock and timed waits on a
// wake event. The painter takes its clock from the picture, so tests can
// hand it one whose time they control.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vexlo {

// An auto-reset event: Signal wakes one wait (or the next one), which resets it.
class WakeEvent {
 public:
  void Signal();
  // True (and reset) when signalled.
  bool TryTake();
  // Waits until signalled (true, reset) or Deadline passes (false).
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);
  // Waits until signalled; resets it.
  void Wait();

 private:
  std::mutex Lock_;
  std::condition_variable Changed_;
  bool Signalled_ = false;
};

class PainterClock {
 public:
  virtual ~PainterClock() = default;
  // Milliseconds from an arbitrary start; never goes back.
  virtual int64_t NowMs() = 0;
  // Waits up to Ms milliseconds (without end when Ms < 0) for Event.
  // True when the event ended the wait, false at the time-out.
  virtual bool Wait(WakeEvent& event, int64_t ms) = 0;
};

// The monotonic system clock.
PainterClock& SteadyPainterClock();

}  // namespace vexlo
