// Stopping painters and the lifetimes of painters, pictures and bitmaps:
// stops during long delays return at once, errors end painters cleanly, and
// no painter touches what was freed.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "gif_painter_fixture.h"

namespace vexlo::painter_test {
namespace {

using namespace std::chrono_literals;

TEST_F(GIFPainter, StoppingDuringATenSecondDelayReturnsAtOnce) {
  test::FakePainterClock manual(false);
  gif->AnimationClock = &manual;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({834, -1}));  // 834 units: 10008 ms
  DrawOnBackdrop();
  ASSERT_TRUE(test::PumpUntil([&] { return manual.Waiting() == 1; }));
  // The manual clock never reaches the delay's end: only the stop can end the wait.
  gif->HaltDrawing();
  EXPECT_EQ(manual.NowMs(), 0);
  EXPECT_EQ(manual.Waits(), (std::vector<int64_t>{10008}));
  EXPECT_TRUE(test::PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(paints.size(), 1u);
  EXPECT_EQ(gif->ImageBitmap(), nullptr);
}

TEST_F(GIFPainter, ClearingThePictureStopsThePainterBeforeFramesAreFreed) {
  test::FakePainterClock manual(false);
  gif->AnimationClock = &manual;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({100, 100, 100}));
  DrawOnBackdrop();
  ASSERT_TRUE(test::PumpUntil([&] { return manual.Waiting() == 1; }));
  gif->ClearImage();
  EXPECT_TRUE(gif->PainterList().Items.empty());
  EXPECT_EQ(gif->Frames().Count(), 0);
  EXPECT_TRUE(test::PumpUntil([&] { return Idle(); }));
}

TEST_F(GIFPainter, APictureDestroyedByItsOwnEndEventIsLeftAlone) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  gif->OnAnimationEnd = [this](TGIFPainter& p) {
    EXPECT_EQ(p.Picture(), gif.get());
    gif.reset();
    ended = true;
  };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  EXPECT_TRUE(test::PumpUntil([] { return TGIFPainter::LiveCount() == 0; }));
}

TEST_F(GIFPainter, AnErrorInTheCallersThreadReachesTheCallerAfterCleanUp) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  gif->PaintFlags = kCallerThread;
  gif->OnBeforeFramePaint = [](TGIFPainter& p) {
    if (p.FrameIndex() == 1) throw std::runtime_error("handler failed");
  };
  target = test::FilledBitmap(4, 4, kBackdrop);
  try {
    gif->Draw(target, Bounds(0, 0, 4, 4));
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "handler failed");
  }
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(gif->PainterList().Items.empty());
  EXPECT_EQ(paints.size(), 1u);
}

// Each case ends a thread painter after its first frame: nothing more is
// painted (never into a freed bitmap) and no further event fires.
TEST_F(GIFPainter, APainterEndsQuietly) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"its ImageBitmap is dropped",
       [this] {
         afterPaint = [this](TGIFPainter& p) {
           if (p.FrameIndex() == 0) gif->SetWidth(6);
         };
       }},
      {"an event handler fails",
       [this] {
         gif->OnBeforeFramePaint = [](TGIFPainter& p) {
           if (p.FrameIndex() == 1) throw std::runtime_error("handler failed");
         };
       }},
      {"its target stops being drawable",
       [this] {
         gif->PaintFlags |= PaintFlag::Direct | PaintFlag::Validate;
         afterPaint = [this](TGIFPainter& p) {
           if (p.FrameIndex() == 0) target.Clear();
         };
       }},
      {"a frame is added (the painter reads the frame list)",
       [this] {
         afterPaint = [this](TGIFPainter& p) {
           if (p.FrameIndex() == 0) gif->AddFrame(test::FilledBitmap(4, 4, kGreen));
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    std::vector<TestFrame> frames = FramesWithDelays({-1, -1, -1});
    frames[0].Disposal = 2;  // frames are composed
    test::BuildAnimation(*gif, 4, 4, frames);
    c.arrange();
    DrawOnBackdrop();
    ASSERT_TRUE(test::PumpUntil([&] { return Idle(); }));
    EXPECT_EQ(paints.size(), 1u);
    EXPECT_FALSE(ended);
  }
}

TEST_F(GIFPainter, APassThatPaintsNothingEndsEvenAnEndlessLoop) {
  TestFrame nothing = SolidFrame(0, 0, 0, 0, kRed);  // no image data
  test::BuildAnimation(*gif, 4, 4, {nothing, SolidFrame(0, 0, 4, 4, kRed)});
  gif->PaintFlags |= PaintFlag::LoopForever;
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  EXPECT_TRUE(paints.empty());
}

TEST_F(GIFPainter, ASuspendedPainterEndsWhenThePictureHaltsItsPainters) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  target = test::FilledBitmap(4, 4, kBackdrop);
  TGIFPainter* painter = StartPainter(*gif, slot, target, kGIFDefaultPaintFlags, Bounds(0, 0, 4, 4));
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(slot, painter);
  EXPECT_EQ(gif->PainterList().Items.size(), 1u);
  gif->HaltAllPainters();
  EXPECT_TRUE(gif->PainterList().Items.empty());
  EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(events.empty());
}

TEST_F(GIFPainter, EmptyPicturesAndRectanglesGetNoPainter) {
  target = test::FilledBitmap(4, 4, kBackdrop);
  slot = reinterpret_cast<TGIFPainter*>(&target);
  EXPECT_EQ(StartPainter(*gif, slot, target, kGIFDefaultPaintFlags, Bounds(0, 0, 4, 4)), nullptr);
  EXPECT_EQ(slot, nullptr);
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  slot = reinterpret_cast<TGIFPainter*>(&target);
  EXPECT_EQ(StartPainter(*gif, slot, target, kGIFDefaultPaintFlags, MakeRect(2, 0, 2, 4)), nullptr);
  EXPECT_EQ(slot, nullptr);
}

// --- the real clock: a stop during the longest delay a GIF holds (655.35 s) returns long before
// its end. The bound of 15 s is on waiting (a loaded machine may delay a thread, but not by that
// much); a stop that waits the delay out takes over forty times as long.

constexpr int kLongestDelay = 65535;  // in units of 10 ms
constexpr auto kStopBound = 15s;

TEST_F(GIFPainter, RealTimeStopDuringTheLongestDelay) {
  gif->AnimationClock = nullptr;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({kLongestDelay, -1}));
  DrawOnBackdrop();
  ASSERT_TRUE(test::PumpUntil([&] { return paints.size() == 1; }));
  std::this_thread::sleep_for(50ms);
  const auto start = std::chrono::steady_clock::now();
  gif.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, kStopBound);
  EXPECT_EQ(paints.size(), 1u);
}

TEST_F(GIFPainter, RealTimeStopInTheCallersThread) {
  gif->AnimationClock = nullptr;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({kLongestDelay, -1}));
  gif->PaintFlags = kCallerThread;
  // A thread painter of another picture stops this one from an event while
  // the caller's thread waits the longest delay.
  TGIFPicture other;
  test::BuildAnimation(other, 4, 4, FramesWithDelays({10, -1}));
  Bitmap otherTarget = test::FilledBitmap(4, 4, kBackdrop);
  other.OnAfterFramePaint = [this](TGIFPainter& p) {
    if (p.FrameIndex() == 1 && !gif->PainterList().Items.empty()) StopPainter(gif->PainterList().Items.front());
  };
  other.Draw(otherTarget, Bounds(0, 0, 4, 4));
  const auto start = std::chrono::steady_clock::now();
  DrawOnBackdrop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, kStopBound);
  EXPECT_EQ(paints.size(), 1u);
}

}  // namespace
}  // namespace vexlo::painter_test
