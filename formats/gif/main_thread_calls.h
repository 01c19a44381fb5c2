#pragma once
// Synchronised calls: a worker thread hands a call to the main thread and
// waits until the main thread has run it. The main thread runs waiting calls
// whenever it calls CheckSynchronize: the program from its event loop (it
// installs a wake callback that posts a pump to the loop), tests by hand.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vexlo {

class MainThreadQueue {
 public:
  // The constructing thread is the main thread.
  MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

  bool IsMainThread() const { return std::this_thread::get_id() == MainThread_; }

  // Runs Call on the main thread and returns when it has run; on the main
  // thread itself Call runs at once. An exception Call throws is rethrown
  // here. A worker blocks until the main thread pumps.
  void Synchronize(const std::function<void()>& call);

  // Main thread: runs every call waiting now (calls queued while they run
  // wait for the next pump). With nothing waiting it first waits up to
  // Timeout for a call. True when a call ran. Other threads: false at once.
  // Calls may pump again themselves.
  bool CheckSynchronize(std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

  // Called after each queued call, on the queuing thread, without a lock held;
  // it must not block. Empty: no callback.
  void SetWake(std::function<void()> wake);

  // Calls waiting for the main thread.
  size_t Pending() const;

 private:
  struct Waiting {
    const std::function<void()>* Call;
    bool Done = false;
    std::exception_ptr Error;
  };

  std::thread::id MainThread_;
  mutable std::mutex Lock_;
  std::condition_variable Queued_;  // a call was queued
  std::condition_variable Served_;  // a call has run
  std::deque<Waiting*> Calls_;
  std::function<void()> Wake_;
};

// The program's queue, made on the main thread before main() starts; never freed.
MainThreadQueue& MainThreadCalls();

}  // namespace vexlo
