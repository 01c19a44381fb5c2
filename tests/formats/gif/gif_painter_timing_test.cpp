// The painter's timing on a fake clock: frame times (the delay unit, its
// minimum, the speed, the overrun rule), loops from the NETSCAPE2.0 block and
// the order of the paint events; one case on the real clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "gif_painter_fixture.h"

namespace vexlo::painter_test {
namespace {

using namespace std::chrono_literals;

// Delays are in GIF units and paint times in the test clock's ms. The expectations put one unit at
// 12, so the default of 10 units is 120. In the 200 % case frame 1 lands at 120 / 2 = 60 and frame
// 2 at 60 + 5 × 12 / 2 = 90.
TEST_F(GIFPainter, FramesArePaintedOnTime) {
  // A delay of -1 gives the frame no extension. The kCallerThread rows start at 12 rather than 0,
  // and their 2000-unit delay is held to 1000 units: 12 + 12000 = 12012.
  const TimingCase cases[] = {
      {"two frames without extensions", {-1, -1}, 100, kGIFDefaultPaintFlags, {{0, 0}, {1, 120}}},
      {"a delay of 1 or 2 units is 3", {1, 2, -1}, 100, kGIFDefaultPaintFlags, {{0, 0}, {1, 36}, {2, 72}}},
      {"a delay of 0 counts as 10 units", {0, 0}, 100, kGIFDefaultPaintFlags, {{0, 0}, {1, 120}}},
      {"each frame waits the delay of the one before", {5, 20, 7}, 100, kGIFDefaultPaintFlags,
       {{0, 0}, {1, 60}, {2, 300}}},
      {"200 % halves the waits", {-1, 5, -1}, 200, kGIFDefaultPaintFlags, {{0, 0}, {1, 60}, {2, 90}}},
      {"50 % doubles them", {-1, -1}, 50, kGIFDefaultPaintFlags, {{0, 0}, {1, 240}}},
      {"a long delay in a thread", {2000, -1}, 100, kGIFDefaultPaintFlags, {{0, 0}, {1, 24000}}},
      {"the caller's thread waits one unit first", {-1, -1}, 100, kCallerThread, {{0, 12}, {1, 132}}},
      {"the caller's thread waits at most 1000 units", {2000, -1}, 100, kCallerThread, {{0, 12}, {1, 12012}}},
  };
  for (const TimingCase& c : cases) {
    // SCOPED_TRACE attaches the case name to any failure raised inside this loop.
    SCOPED_TRACE(c.name);
    NextCase();
    test::BuildAnimation(*gif, 4, 4, FramesWithDelays(c.delays));
    gif->AnimationPercent = c.speed;
    gif->PaintFlags = c.flags;
    DrawOnBackdrop();
    EXPECT_TRUE(PumpUntilEnded());
    EXPECT_EQ(paints, c.expected);
  }
}

TEST_F(GIFPainter, AnOverrunShortensTheNextWaitByHalf) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  // The handler runs after every paint and gets the painter. Only frame 0's paint pushes the clock
  // on.
  afterPaint = [this](TGIFPainter& p) {
    if (p.FrameIndex() == 0) clock.Advance(40);  // frame 0 takes 40 ms beyond its wait
  };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  // Frame 1 waits 120 - 40 / 2; frame 2 the full 120 again.
  EXPECT_EQ(paints, (std::vector<Paint>{{0, 0}, {1, 140}, {2, 260}}));
  // There are two waits for three frames, since frame 0 is painted without one. The first wait is
  // already shortened to 100, so frame 1 paints at 40 + 100.
  EXPECT_EQ(clock.Waits(), (std::vector<int64_t>{100, 120}));
}

TEST_F(GIFPainter, AClockJumpBeyond32BitsGivesTheTwelveSecondWait) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  afterPaint = [this](TGIFPainter& p) {
    // A jump of 2^40 ms lands after frame 0 is painted, before the wait for frame 1 is computed.
    if (p.FrameIndex() == 0) clock.Advance(int64_t{1} << 40);
  };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  // (120 - 2^39) x 100 does not fit in 32 bits: a wait of 12000 ms that counts as
  // no wait, so frame 2 overran by all of it and is painted at once.
  EXPECT_EQ(clock.Waits(), (std::vector<int64_t>{12000}));
  // All three frames are still painted after the jump; only their times change.
  ASSERT_EQ(paints.size(), 3u);
  EXPECT_EQ(paints[1].ms, (int64_t{1} << 40) + 12000);
  EXPECT_EQ(paints[2].ms, paints[1].ms);
}

// With a loop count of 2 there are two passes. start and end fire once each, loop fires only
// between the passes, and before/after bracket every single paint.
TEST_F(GIFPainter, EventsComeInTheirOrder) {
  std::vector<TestFrame> frames = FramesWithDelays({-1, -1});
  frames[0].LoopCount = 2;
  test::BuildAnimation(*gif, 4, 4, frames);
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "before 0", "after 0", "before 1", "after 1", "loop", "before 0",
                                              "after 0", "before 1", "after 1", "end"}));
}

// One row of the loop table: where the NETSCAPE2.0 count goes, the flags to paint with and the
// frames expected.
struct LoopCase {
  const char* name;
  int loopCount;      // -1: no loop block
  int loopFrame;      // the frame holding it
  uint16_t flags;
  std::vector<int> frames;  // frames painted, in order
};

TEST_F(GIFPainter, LoopsFollowTheNetscapeBlock) {
  // The third row shows a later pass resuming at frame 1, where the block sits, not at frame 0.
  // The fifth shows a count of 0 giving a single pass with kCallerThread.
  const LoopCase cases[] = {
      {"no loop block plays once", -1, 0, kGIFDefaultPaintFlags, {0, 1, 2}},
      {"a count of 2 plays two passes", 2, 0, kGIFDefaultPaintFlags, {0, 1, 2, 0, 1, 2}},
      {"later passes start at the frame holding the block", 2, 1, kGIFDefaultPaintFlags, {0, 1, 2, 1, 2}},
      {"without the loop flag one pass", 3, 0, kGIFDefaultPaintFlags & ~PaintFlag::Loop, {0, 1, 2}},
      {"a count of 0 in the caller's thread plays once", 0, 0, kCallerThread, {0, 1, 2}},
      {"without the animate flag only the first frame", 3, 0, kGIFDefaultPaintFlags & ~PaintFlag::Animate, {0}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    std::vector<TestFrame> frames = FramesWithDelays({-1, -1, -1});
    // A negative count leaves every frame without the block; otherwise only frame loopFrame gets
    // it.
    if (c.loopCount >= 0) frames[c.loopFrame].LoopCount = c.loopCount;
    test::BuildAnimation(*gif, 4, 4, frames);
    gif->PaintFlags = c.flags;
    // A fresh backdrop each time, since the previous case painted into target.
    target = test::FilledBitmap(4, 4, kBackdrop);
    // Draw is used only when Animate is set. Otherwise the painter is made with StartPainter and
    // run with ResumePainter, with the case's flags passed straight in.
    if (c.flags & PaintFlag::Animate)
      gif->Draw(target, Bounds(0, 0, 4, 4));
    else
      ResumePainter(StartPainter(*gif, slot, target, c.flags, Bounds(0, 0, 4, 4)));
    EXPECT_TRUE(PumpUntilEnded());
    std::vector<int> painted;
    // Only the order of frames is compared here; their times are ignored.
    for (const Paint& p : paints) painted.push_back(p.frame);
    EXPECT_EQ(painted, c.frames);
  }
}

// Under the default flags a count of 0 never ends the passes by itself. The handler halts at the
// third loop event, giving 3 passes × 2 frames = 6 paints.
TEST_F(GIFPainter, ACountOf0LoopsUntilStoppedFromAnEvent) {
  std::vector<TestFrame> frames = FramesWithDelays({-1, -1});
  frames[0].LoopCount = 0;
  test::BuildAnimation(*gif, 4, 4, frames);
  int loops = 0;
  gif->OnAnimationLoop = [&](TGIFPainter&) {
    // HaltDrawing is called from inside OnAnimationLoop, while the painter is in the middle of its
    // own step.
    if (++loops == 3) gif->HaltDrawing();  // from inside the painter's own step
  };
  DrawOnBackdrop();
  // The pump waits for Idle rather than for the end event.
  ASSERT_TRUE(test::PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(loops, 3);
  EXPECT_EQ(paints.size(), 6u);
  EXPECT_FALSE(ended);  // a stopped painter fires nothing more
}

// A count of 1 would normally stop after one pass. With LoopForever the loop event still fires,
// and the handler halts at the second one, after 2 passes of 2 frames.
TEST_F(GIFPainter, LoopForeverIgnoresTheCount) {
  std::vector<TestFrame> frames = FramesWithDelays({-1, -1});
  frames[0].LoopCount = 1;
  test::BuildAnimation(*gif, 4, 4, frames);
  gif->PaintFlags |= PaintFlag::LoopForever;
  int loops = 0;
  gif->OnAnimationLoop = [&](TGIFPainter&) {
    if (++loops == 2) gif->HaltDrawing();
  };
  DrawOnBackdrop();
  ASSERT_TRUE(test::PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(loops, 2);
  EXPECT_EQ(paints.size(), 4u);
}

// SetFrameIndex(2) in frame 0's after-paint handler makes frame 2 the next one painted. Frame 1 is
// skipped, and the run ends after frame 3 with three paints.
TEST_F(GIFPainter, AHandlerMayChooseTheNextFrame) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1, -1}));
  afterPaint = [](TGIFPainter& p) {
    if (p.FrameIndex() == 0) p.SetFrameIndex(2);
  };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  ASSERT_EQ(paints.size(), 3u);
  EXPECT_EQ(paints[1].frame, 2);
  EXPECT_EQ(paints[2].frame, 3);
}

// At 0 % speed the wait after frame 0 is recorded as -1 and does not end by time. The test waits
// until the clock holds one waiter; HaltAllPainters must then release it with no second paint.
TEST_F(GIFPainter, SpeedZeroStopsAfterTheFirstFrameUntilStopped) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  gif->AnimationPercent = 0;
  DrawOnBackdrop();
  ASSERT_TRUE(test::PumpUntil([&] { return clock.Waiting() == 1; }));
  EXPECT_EQ(clock.Waits(), (std::vector<int64_t>{-1}));
  gif->HaltAllPainters();
  EXPECT_TRUE(test::PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(paints.size(), 1u);
}

TEST_F(GIFPainter, RealTimeFramesAreAboutTheirDelayApart) {
  // A null AnimationClock makes the painter time its frames on the real clock.
  gif->AnimationClock = nullptr;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  std::vector<std::chrono::steady_clock::time_point> times;
  afterPaint = [&](TGIFPainter&) { times.push_back(std::chrono::steady_clock::now()); };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  ASSERT_EQ(times.size(), 2u);
  // At least the delay; how much longer is up to the machine's load (the lengths of the waits
  // are checked on the test clock above).
  EXPECT_GE(times[1] - times[0], 100ms);
}

}  // namespace
}  // namespace vexlo::painter_test
