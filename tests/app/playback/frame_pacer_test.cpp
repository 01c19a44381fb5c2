#include "app/playback/frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vexlo {
namespace {

TEST(FramePacer, PeriodOfTheRateSetting) {
  const struct {
    int32_t rate;
    uint32_t period;
  } cases[] = {{24, 41}, {25, 40}, {29, 34}, {30, 33}, {0, 0},    {1, 1000},
               {1000, 1}, {1001, 0}, {-1, 0},  {-25, 0}, {INT32_MIN, 0}};
  for (const auto& c : cases) EXPECT_EQ(FramePeriodFor(c.rate), c.period) << c.rate;
  EXPECT_EQ(ClampInt(-3, 0, 10), 0);
  EXPECT_EQ(ClampInt(11, 0, 10), 10);
  EXPECT_EQ(ClampInt(7, 0, 10), 7);
}

// A clock that polling moves on by one millisecond per read.
struct PollClock {
  uint32_t now = 0;
  uint32_t last = 0;
  uint32_t operator()() { return last = now++; }
};

TEST(FramePacer, WaitsForTheNextFrameTimeWithoutBacklog) {
  struct Step {
    uint32_t arrival;  // when the frame's status reaches the main thread
    uint32_t shown;    // when the wait ends
    uint32_t next;     // the next frame time afterwards
  };
  const Step steps[] = {
      {0, 0, 40},      // first frame at once
      {10, 40, 80},    // early: waits for its time
      {30, 80, 120},   // the clock has passed 30 while waiting; waits to 80
      {200, 200, 200}, // a stall: shown at once and pacing restarts from then
      {201, 201, 240},
      {215, 240, 280},
  };
  FramePacer pacer;
  pacer.SetFramePeriod(25);
  ASSERT_EQ(pacer.FramePeriod(), 40u);
  PollClock clock;
  MillisecondClock read = [&] { return clock(); };
  for (const auto& s : steps) {
    clock.now = std::max(clock.now, s.arrival);
    pacer.WaitForFrame(read);
    EXPECT_EQ(clock.last, s.shown) << "arrival " << s.arrival;
    EXPECT_EQ(pacer.NextFrameTime(), s.next) << "arrival " << s.arrival;
  }
}

TEST(FramePacer, NoPacingWithPeriodZero) {
  FramePacer pacer;
  pacer.SetFramePeriod(0);
  int reads = 0;
  MillisecondClock read = [&] { return static_cast<uint32_t>(++reads); };
  pacer.WaitForFrame(read);
  pacer.WaitForFrame(read);
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(pacer.NextFrameTime(), 0u);
  pacer.SetFramePeriod(33);
  pacer.Reset();
  EXPECT_EQ(pacer.NextFrameTime(), 0u);
}

}  // namespace
}  // namespace vexlo
