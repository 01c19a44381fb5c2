// The synchronised-call queue: calls from workers run on the main thread when
// it pumps, errors travel back, the main thread's own calls run at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "animation_builder.h"
#include "formats/gif/main_thread_calls.h"

namespace vexlo {
namespace {

using namespace std::chrono_literals;

TEST(MainThreadCalls, AWorkersCallRunsOnTheMainThreadWhenItPumps) {
  MainThreadQueue& calls = MainThreadCalls();
  ASSERT_TRUE(calls.IsMainThread());
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<bool> returned{false};
  std::thread::id ranOn;
  std::thread worker([&] {
    calls.Synchronize([&] { ranOn = std::this_thread::get_id(); });
    returned = true;
  });
  while (calls.Pending() == 0) std::this_thread::yield();
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(returned);  // it waits for the pump
  EXPECT_TRUE(calls.CheckSynchronize());
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(ranOn, main);
  EXPECT_FALSE(calls.CheckSynchronize());
}

TEST(MainThreadCalls, AnErrorReachesTheWorker) {
  MainThreadQueue& calls = MainThreadCalls();
  std::string caught;
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    try {
      calls.Synchronize([] { throw std::runtime_error("on the main thread"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    returned = true;
  });
  ASSERT_TRUE(test::PumpUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_EQ(caught, "on the main thread");
}

TEST(MainThreadCalls, TheMainThreadsOwnCallRunsAtOnce) {
  int runs = 0;
  MainThreadCalls().Synchronize([&] { ++runs; });
  EXPECT_EQ(runs, 1);
}

TEST(MainThreadCalls, OnlyTheMainThreadPumps) {
  MainThreadQueue queue;  // bound to this thread
  bool pumped = true;
  std::thread other([&] { pumped = queue.CheckSynchronize(10ms); });
  other.join();
  EXPECT_FALSE(pumped);
}

TEST(MainThreadCalls, ThePumpWaitsForACallAndWakesTheLoop) {
  MainThreadQueue queue;
  std::atomic<int> wakes{0};
  queue.SetWake([&] { ++wakes; });
  std::thread worker([&] {
    std::this_thread::sleep_for(30ms);
    queue.Synchronize([] {});
  });
  // The call ends the wait: a pump that slept its whole ten minutes would take forty times the
  // bound.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(queue.CheckSynchronize(600s));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
  worker.join();
  EXPECT_EQ(wakes, 1);
}

TEST(MainThreadCalls, ACallMayPumpAgain) {
  MainThreadQueue queue;
  std::atomic<int> order{0};
  int first = 0, second = 0;
  std::thread a([&] { queue.Synchronize([&] {
                        first = ++order;
                        // B's call, queued meanwhile, runs inside this one.
                        while (queue.Pending() == 0) std::this_thread::yield();
                        queue.CheckSynchronize();
                      }); });
  while (queue.Pending() == 0) std::this_thread::yield();
  std::thread b([&] {
    while (order == 0) std::this_thread::yield();
    queue.Synchronize([&] { second = ++order; });
  });
  EXPECT_TRUE(queue.CheckSynchronize());
  a.join();
  b.join();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace vexlo
