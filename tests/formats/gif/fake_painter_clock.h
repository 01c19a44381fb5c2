#pragma once
// A painter clock whose time moves only when told. In automatic mode a timed
// wait moves the time to its end at once (unless the event is already
// signalled); in manual mode it blocks until the event or until Advance has
// moved the time past its end. A wait without end blocks until the event in
// both modes. Every wait is recorded.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "formats/gif/painter_clock.h"

namespace vexlo::test {

class FakePainterClock final : public PainterClock {
 public:
  explicit FakePainterClock(bool automatic = true) : automatic_(automatic) {}

  int64_t NowMs() override { return now_.load(); }

  bool Wait(WakeEvent& event, int64_t ms) override {
    {
      std::lock_guard<std::mutex> lock(lock_);
      waits_.push_back(ms);
    }
    if (event.TryTake()) return true;
    if (automatic_ && ms >= 0) {
      now_ += ms;
      return false;
    }
    const int64_t deadline = now_.load() + ms;
    ++waiting_;
    bool woken = false;
    for (;;) {
      if (event.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1))) {
        woken = true;
        break;
      }
      if (ms >= 0 && now_.load() >= deadline) break;
    }
    --waiting_;
    return woken;
  }

  void Advance(int64_t ms) { now_ += ms; }
  // Back to 0 with no waits recorded (while nothing waits).
  void Restart() {
    now_ = 0;
    std::lock_guard<std::mutex> lock(lock_);
    waits_.clear();
  }
  // Waits blocked now.
  int Waiting() const { return waiting_.load(); }
  std::vector<int64_t> Waits() const {
    std::lock_guard<std::mutex> lock(lock_);
    return waits_;
  }

 private:
  const bool automatic_;
  std::atomic<int64_t> now_{0};
  std::atomic<int> waiting_{0};
  mutable std::mutex lock_;
  std::vector<int64_t> waits_;
};

}  // namespace vexlo::test
