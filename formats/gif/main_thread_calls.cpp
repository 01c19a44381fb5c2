/*
 * Hands calls from worker threads to the main thread. Synchronize queues a pointer to a record on
 * its own stack in Calls_ and sleeps on Served_. CheckSynchronize, on the main thread, swaps out
 * the whole queue, runs each call and marks its record done under Lock_. The record lives in the
 * worker's frame, so the worker must not return before Done is set. Both condition variables share
 * Lock_.
 */
#include "formats/gif/main_thread_calls.h"

namespace vexlo {

MainThreadQueue::MainThreadQueue() : MainThread_(std::this_thread::get_id()) {}

void MainThreadQueue::Synchronize(const std::function<void()>& call) {
  if (IsMainThread()) {
    call();
    return;
  }
  Waiting waiting{&call, false, nullptr};
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(Lock_);
    Calls_.push_back(&waiting);
    // The wake callback is copied under the lock and run after it is released, so it runs without
    // Lock_ held.
    wake = Wake_;
  }
  Queued_.notify_all();
  if (wake) wake();
  std::unique_lock<std::mutex> lock(Lock_);
  Served_.wait(lock, [&] { return waiting.Done; });
  if (waiting.Error) std::rethrow_exception(waiting.Error);
}

bool MainThreadQueue::CheckSynchronize(std::chrono::milliseconds timeout) {
  if (!IsMainThread()) return false;
  std::deque<Waiting*> batch;
  {
    std::unique_lock<std::mutex> lock(Lock_);
    if (Calls_.empty() && timeout.count() > 0) Queued_.wait_for(lock, timeout, [&] { return !Calls_.empty(); });
    batch.swap(Calls_);
  }
  for (Waiting* w : batch) {
    std::exception_ptr error;
    try {
      (*w->Call)();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(Lock_);
      w->Error = std::move(error);  // the worker holds the only reference from here
      w->Done = true;
    }
    Served_.notify_all();
  }
  return !batch.empty();
}

void MainThreadQueue::SetWake(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(Lock_);
  Wake_ = std::move(wake);
}

size_t MainThreadQueue::Pending() const {
  std::lock_guard<std::mutex> lock(Lock_);
  return Calls_.size();
}

MainThreadQueue& MainThreadCalls() {
  // Allocated and never deleted, so the queue outlives static destruction at exit.
  static MainThreadQueue* const queue = new MainThreadQueue;
  return *queue;
}

namespace {
// Static initialisation runs on the main thread: the queue is bound to it.
[[maybe_unused]] const MainThreadQueue& kBoundAtStart = MainThreadCalls();
}  // namespace

}  // namespace vexlo
