/*
 * Tests TMPEG2PlayThread, the worker that pulls frames from a decoder, writes them to a shared
 * VideoSurface through the global FrameBlitter and hands a status byte to the main thread for each
 * step. The tests drive it with FakeDecoder and SteppingClock. The main side loops WaitForStatus
 * and ServeStatus until Finished, and the OnStatus handler runs inside ServeStatus on the test's
 * thread. Statuses seen: 1 per frame, 9 at the second tick, 20 at the end, 6 after a decoder
 * failure.
 */
#include "app/playback/play_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "app/playback/frame_blitters.h"
#include "fake_decoder.h"

namespace vexlo {
namespace {

using namespace std::chrono_literals;
using test::FakeDecoder;

// A clock that moves on by step milliseconds at every read.
struct SteppingClock {
  // Copies of the clock share one counter through the shared_ptr. The counter is atomic because
  // the worker reads it. fetch_add returns the old value, so reads give 0, step, 2 * step and so
  // on.
  std::shared_ptr<std::atomic<uint32_t>> now = std::make_shared<std::atomic<uint32_t>>(0);
  uint32_t step;
  uint32_t operator()() const { return now->fetch_add(step); }
};

// Serves every status until the worker has ended; returns them in order.
std::vector<uint8_t> ServeToEnd(TMPEG2PlayThread& thread, std::vector<uint8_t>& seen) {
  // A 20 ms wait keeps the loop checking Finished even when no status arrives. Each served status
  // runs the handler, which appends to seen.
  while (!thread.Finished())
    if (thread.WaitForStatus(20ms)) thread.ServeStatus();
  return seen;
}

class PlayThread : public ::testing::Test {
 protected:
  // One test switches the global FrameBlitter, so it is restored here for the tests that follow.
  void TearDown() override { FrameBlitter = &RGBFrameBlitter; }
};

TEST_F(PlayThread, StatusSequenceWithOneSecondTicks) {
  FakeDecoder decoder(4, 2, 7);
  TMPEG2PlayThread thread(decoder, SteppingClock{.step = 300});
  auto surface = std::make_shared<VideoSurface>(4, 2, 32);
  thread.SetSurface(surface);
  std::vector<uint8_t> seen;
  thread.SetOnStatus([&](uint8_t s) { seen.push_back(s); });
  thread.Resume();
  // Reads at 0 (start), then 300 per frame: the tick falls on 1200.
  const std::vector<uint8_t> expected = {1, 1, 1, 9, 1, 1, 1, 20};
  // Seven frames and one end status give eight entries, and the fourth frame reports 9 instead of
  // 1.
  EXPECT_EQ(ServeToEnd(thread, seen), expected);
  EXPECT_EQ(decoder.Delivered(), 7);
}

TEST_F(PlayThread, NoVideoEndsAtOnce) {
  FakeDecoder decoder(4, 2, 0);
  TMPEG2PlayThread thread(decoder, SteppingClock{.step = 1});
  std::vector<uint8_t> seen;
  thread.SetOnStatus([&](uint8_t s) { seen.push_back(s); });
  thread.Resume();
  // With no frames, the only status is the end code.
  EXPECT_EQ(ServeToEnd(thread, seen), std::vector<uint8_t>{20});
}

TEST_F(PlayThread, DecoderFailureEndsWithError) {
  FakeDecoder decoder(4, 2, 10);
  decoder.FailAt(2);
  TMPEG2PlayThread thread(decoder, SteppingClock{.step = 1});
  thread.SetSurface(std::make_shared<VideoSurface>(4, 2, 24));
  std::vector<uint8_t> seen;
  thread.SetOnStatus([&](uint8_t s) { seen.push_back(s); });
  thread.Resume();
  // FailAt(2) lets frames 0 and 1 through; the exception on the third pull becomes status 6 and
  // ends the worker.
  EXPECT_EQ(ServeToEnd(thread, seen), (std::vector<uint8_t>{1, 1, 6}));
}

// The worker has posted its first status and waits for it to be served. Destroying the thread must
// end it without running the handler, after exactly one decoded frame.
TEST_F(PlayThread, DestroyWhileWaitingInTheHandOverCallsNoHandler) {
  FakeDecoder decoder(4, 2, 1000);
  std::vector<uint8_t> seen;
  {
    TMPEG2PlayThread thread(decoder, SteppingClock{.step = 1});
    thread.SetOnStatus([&](uint8_t s) { seen.push_back(s); });
    thread.Resume();
    ASSERT_TRUE(thread.WaitForStatus(10s));
  }  // the worker is blocked in its hand-over here
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(decoder.Delivered(), 1);
}

TEST_F(PlayThread, DestroyWithoutResumeOrAfterEnd) {
  FakeDecoder decoder(4, 2, 2);
  { TMPEG2PlayThread never(decoder); }
  TMPEG2PlayThread thread(decoder, SteppingClock{.step = 1});
  std::vector<uint8_t> seen;
  thread.SetOnStatus([&](uint8_t s) { seen.push_back(s); });
  thread.Resume();
  ServeToEnd(thread, seen);
  EXPECT_EQ(seen.back(), 20);
}

// The handler switches to the grey blitter while serving the second status. The third frame is
// already decoded as luma, which shows that the worker waits for each status to be served before
// pulling the next frame.
TEST_F(PlayThread, FramesReachTheSurfaceAndEffectChangesApplyToTheNextFrame) {
  FakeDecoder decoder(3, 2, 4);
  auto surface = std::make_shared<VideoSurface>(3, 2, 32);
  TMPEG2PlayThread thread(decoder, SteppingClock{.step = 1});
  thread.SetSurface(surface);
  std::vector<uint8_t> seen;
  thread.SetOnStatus([&](uint8_t s) {
    seen.push_back(s);
    if (seen.size() == 2) FrameBlitter = &GrayFrameBlitter;
  });
  thread.Resume();
  ServeToEnd(thread, seen);
  // Every frame was decoded in the format of the blitter that wrote it.
  EXPECT_EQ(decoder.Formats(), (std::vector<uint8_t>{1, 1, 2, 2}));
  // The last frame (number 3) as grey: luma byte i is i * 7 + 3.
  SurfaceLock lock(*surface);
  ASSERT_TRUE(lock);
  const auto& d = lock.desc();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      // The last frame is number 3, and FakeDecoder fills luma byte i with i * 7 + 3. Grey frames
      // are top-down, so pixel (x, y) is byte y * 3 + x.
      const uint8_t v = static_cast<uint8_t>((y * 3 + x) * 7 + 3);
      const uint8_t* o = d.bits + y * d.pitch + x * 4;
      EXPECT_EQ(o[0], v);
      EXPECT_EQ(o[1], v);
      EXPECT_EQ(o[2], v);
    }
}

// Without a handler the worker does not wait for its statuses to be served, so all 50 frames are
// decoded while the test only polls Finished.
TEST_F(PlayThread, NoHandlerRunsWithoutWaiting) {
  FakeDecoder decoder(2, 2, 50);
  TMPEG2PlayThread thread(decoder, SteppingClock{.step = 1});
  thread.Resume();
  while (!thread.Finished()) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(decoder.Delivered(), 50);
}

}  // namespace
}  // namespace vexlo
