/*
 * Passes one status at a time from a sending thread to a serving thread under one mutex and
 * condition variable. Send stores the status, sets pending_, wakes the other side and sleeps.
 * Serve copies the status, runs the callback outside the lock with serving_ set, then clears
 * pending_ and notifies. Cancel sets a flag that nothing clears.
 */
#include "app/playback/status_hand_over.h"

namespace vexlo {

void StatusHandOver::SetWake(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(mutex_);
  wake_ = std::move(wake);
}

bool StatusHandOver::Send(uint8_t status) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (cancelled_) return false;
  status_ = status;
  pending_ = true;
  changed_.notify_all();
  // wake_ runs with mutex_ held, so it must not call back into this object on the same thread, or
  // it deadlocks.
  if (wake_) wake_();
  changed_.wait(lock, [&] { return !pending_ || cancelled_; });
  if (pending_) {
    pending_ = false;  // cancelled before it was served: dropped
    return false;
  }
  return true;
}

bool StatusHandOver::Serve(const std::function<void(uint8_t)>& serve) {
  uint8_t status;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!pending_ || serving_ || cancelled_) return false;
    serving_ = true;
    status = status_;
  }
  // The worker stays blocked while the status is served.
  try {
    serve(status);
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    serving_ = false;
    pending_ = false;
    changed_.notify_all();
    throw;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  serving_ = false;
  pending_ = false;
  changed_.notify_all();
  return true;
}

bool StatusHandOver::WaitPending(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns false on timeout, and also when Cancel woke the wait with nothing pending.
  return changed_.wait_for(lock, timeout, [&] { return (pending_ && !serving_) || cancelled_; }) &&
         pending_;
}

void StatusHandOver::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

}  // namespace vexlo
