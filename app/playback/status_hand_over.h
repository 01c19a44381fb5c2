#pragma once
// The blocking hand-over of a play status from the worker to the main thread. The
// worker sends a status and waits until the main thread has served it or the
// hand-over is cancelled; the main thread is woken through a callback and serves the
// pending status. Cancelling releases a waiting worker and drops its status, so the
// main thread may wait for the worker to end without serving it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace vexlo {

class StatusHandOver {
 public:
  // Called by the worker after each send (from the worker thread); it must not block.
  void SetWake(std::function<void()> wake);

  // Worker: hands status over and waits. True when served, false when cancelled.
  bool Send(uint8_t status);

  // Main thread: runs serve(status) for a pending status, then releases the worker.
  // False when nothing was pending. serve must not destroy this object.
  bool Serve(const std::function<void(uint8_t)>& serve);

  // Main thread: waits up to timeout for a status to be pending.
  bool WaitPending(std::chrono::milliseconds timeout);

  // Releases the worker for good; later sends return false at once.
  void Cancel();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> wake_;
  bool pending_ = false;
  bool serving_ = false;
  bool cancelled_ = false;
  uint8_t status_ = 0;
};

}  // namespace vexlo
