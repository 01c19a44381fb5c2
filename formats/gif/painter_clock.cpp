/*
 * Implements the auto-reset wake event as one flag guarded by a mutex. Signal sets it and wakes
 * every waiter, and whichever wait or TryTake sees it first clears it. The steady clock reports
 * milliseconds of steady_clock and turns a negative wait into an unbounded one.
 */
#include "formats/gif/painter_clock.h"

namespace vexlo {

void WakeEvent::Signal() {
  {
    std::lock_guard<std::mutex> lock(Lock_);
    Signalled_ = true;
  }
  Changed_.notify_all();
}

bool WakeEvent::TryTake() {
  std::lock_guard<std::mutex> lock(Lock_);
  const bool was = Signalled_;
  Signalled_ = false;
  return was;
}

bool WakeEvent::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(Lock_);
  // A signal given before the call is taken at once, because the predicate is checked before
  // sleeping.
  if (!Changed_.wait_until(lock, deadline, [&] { return Signalled_; })) return false;
  Signalled_ = false;
  return true;
}

void WakeEvent::Wait() {
  std::unique_lock<std::mutex> lock(Lock_);
  Changed_.wait(lock, [&] { return Signalled_; });
  Signalled_ = false;
}

namespace {

class SteadyClock final : public PainterClock {
 public:
  int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  bool Wait(WakeEvent& event, int64_t ms) override {
    if (ms < 0) {
      event.Wait();
      return true;
    }
    return event.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
  }
};

}  // namespace

PainterClock& SteadyPainterClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace vexlo
