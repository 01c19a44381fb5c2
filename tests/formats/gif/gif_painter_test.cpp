// The animation painter, driven by a fake clock and a main-thread queue that
// the test pumps: frame times, loops, events, disposal on a known backdrop,
// stopping and the lifetimes of painters, pictures and bitmaps. A few cases
// run on the real clock with wide bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "animation_builder.h"
#include "fake_painter_clock.h"
#include "formats/gif/gif_painter.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/main_thread_calls.h"

namespace vexlo {
namespace {

using namespace std::chrono_literals;
using test::TestFrame;
using test::SolidFrame;

constexpr Color kBackdrop = MakeColor(0x30, 0x50, 0x90);
constexpr Color kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0), kBlue = MakeColor(0, 0, 255);
// Default flags with only the Asynchronous bit cleared, so Draw runs the painter in the calling
// thread and returns only when it ends; an error from a handler then comes out of Draw itself, as
// a later test shows.
constexpr uint16_t kCallerThread = kGIFDefaultPaintFlags & ~PaintFlag::Asynchronous;

// One OnAfterFramePaint call: the frame index and the fake clock's time at that moment; the
// defaulted == lets EXPECT_EQ compare whole vectors of them.
struct Paint {
  int frame;
  int64_t ms;
  friend bool operator==(const Paint&, const Paint&) = default;
};

// Lets gtest print Paint values in failure messages instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Paint& p) { return os << "{" << p.frame << ", " << p.ms << "}"; }

class GIFPainterTest : public ::testing::Test {
 protected:
  // Every handler records into the fixture; a test that replaces one loses that recording, e.g. a
  // replaced OnAnimationEnd no longer sets ended unless it does so itself.
  void SetUp() override {
    gif = std::make_unique<TGIFPicture>();
    gif->AnimationClock = &clock;
    gif->OnAnimationStart = [this](TGIFPainter&) { events.push_back("start"); };
    gif->OnBeforeFramePaint = [this](TGIFPainter& p) { events.push_back("before " + std::to_string(p.FrameIndex())); };
    // The order matters: the time is pushed before afterPaint runs, so a hook that advances the
    // clock affects the next frame's time, not this one's.
    gif->OnAfterFramePaint = [this](TGIFPainter& p) {
      events.push_back("after " + std::to_string(p.FrameIndex()));
      paints.push_back({p.FrameIndex(), clock.NowMs()});
      // Copies the composed bitmap only when one exists; with Direct painting ImageBitmap is null,
      // and the gif check covers a test that has reset the picture.
      if (gif && gif->ImageBitmap()) shown.push_back(*gif->ImageBitmap());
      if (afterPaint) afterPaint(p);
    };
    gif->OnAnimationLoop = [this](TGIFPainter&) { events.push_back("loop"); };
    gif->OnAnimationEnd = [this](TGIFPainter&) {
      events.push_back("end");
      ended = true;
    };
  }

  void TearDown() override {
    // The picture is destroyed first so it stops its painters; the pump then lets queued
    // main-thread calls run until no painter of any picture is alive.
    gif.reset();
    EXPECT_TRUE(test::PumpUntil([] { return TGIFPainter::LiveCount() == 0; })) << "a painter outlived its test";
  }

  // Draws the picture onto a backdrop of its own size.
  void DrawOnBackdrop() {
    // A target of the picture's own size keeps pixels one to one, so target and shown pixels can
    // be compared at the same coordinates.
    target = test::FilledBitmap(gif->Width(), gif->Height(), kBackdrop);
    gif->Draw(target, Bounds(0, 0, gif->Width(), gif->Height()));
  }

  bool PumpUntilEnded() {
    return test::PumpUntil([this] { return ended; });
  }

  // LiveCount is a count over all painters, so painters of other pictures also keep this false.
  bool Idle() const { return gif->CurrentPainterSlot() == nullptr && TGIFPainter::LiveCount() == 0; }

  // Ends the painters of the last case of a table and starts the next afresh.
  void NextCase() {
    // Tearing down first waits out the previous case's painters, so none of them can push into the
    // vectors after they are cleared.
    TearDown();
    events.clear();
    paints.clear();
    shown.clear();
    afterPaint = nullptr;
    ended = false;
    ends = 0;
    // Restarting the clock makes each case's expected times start at 0.
    clock.Restart();
    SetUp();
  }

  // Declared before gif, so gif, which points at the clock, is destroyed first.
  test::FakePainterClock clock;
  std::unique_ptr<TGIFPicture> gif;
  Bitmap target;
  std::vector<std::string> events;
  std::vector<Paint> paints;
  std::vector<Bitmap> shown;
  std::function<void(TGIFPainter&)> afterPaint;
  bool ended = false;
  int ends = 0;
};

// Solid 4 x 4 frames coloured red, green, blue in turn by i % 3, so frame 5 is blue; a delay of -1
// leaves the frame without an extension.
std::vector<TestFrame> FramesWithDelays(const std::vector<int>& delays) {
  std::vector<TestFrame> frames;
  const Color colours[] = {kRed, kGreen, kBlue};
  for (size_t i = 0; i < delays.size(); ++i) {
    TestFrame f = SolidFrame(0, 0, 4, 4, colours[i % 3]);
    f.Delay = delays[i];
    frames.push_back(f);
  }
  return frames;
}

struct TimingCase {
  const char* name;
  std::vector<int> delays;  // per frame; -1: no graphic control extension
  // Copied into AnimationPercent.
  int speed;
  uint16_t flags;
  std::vector<Paint> expected;
};

// With this clock a unit is 12 ms: no extension or a delay of 0 waits 120 ms. For {5, 20, 7},
// frame 1 comes 5 x 12 = 60 ms in and frame 2 at 60 + 20 x 12 = 300. At 200 %, {-1, 5, -1} gives
// 120 / 2 = 60 and then 60 + 60 / 2 = 90.
TEST_F(GIFPainterTest, FramesArePaintedOnTime) {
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
    SCOPED_TRACE(c.name);
    // Also tears down the painter-free fixture of SetUp before the first case, so every case
    // starts the same way.
    NextCase();
    test::BuildAnimation(*gif, 4, 4, FramesWithDelays(c.delays));
    gif->AnimationPercent = c.speed;
    // Both are set before Draw, which starts the painter with them.
    gif->PaintFlags = c.flags;
    DrawOnBackdrop();
    // EXPECT rather than ASSERT so a failing case does not hide the cases after it.
    EXPECT_TRUE(PumpUntilEnded());
    EXPECT_EQ(paints, c.expected);
  }
}

TEST_F(GIFPainterTest, AnOverrunShortensTheNextWaitByHalf) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  // Frame 0 is recorded at 0 ms; the advance runs after that record.
  afterPaint = [this](TGIFPainter& p) {
    if (p.FrameIndex() == 0) clock.Advance(40);  // frame 0 takes 40 ms beyond its wait
  };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  // Frame 1 waits 120 - 40 / 2; frame 2 the full 120 again.
  EXPECT_EQ(paints, (std::vector<Paint>{{0, 0}, {1, 140}, {2, 260}}));
  // The first wait is 120 - 40 / 2 = 100, so frame 1 lands at 40 + 100 = 140; the second is a full
  // 120, giving 260.
  EXPECT_EQ(clock.Waits(), (std::vector<int64_t>{100, 120}));
}

TEST_F(GIFPainterTest, AClockJumpBeyond32BitsGivesTheTwelveSecondWait) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  afterPaint = [this](TGIFPainter& p) {
    if (p.FrameIndex() == 0) clock.Advance(int64_t{1} << 40);
  };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  // (120 - 2^39) x 100 does not fit in 32 bits: a wait of 12000 ms that counts as
  // no wait, so frame 2 overran by all of it and is painted at once.
  EXPECT_EQ(clock.Waits(), (std::vector<int64_t>{12000}));
  ASSERT_EQ(paints.size(), 3u);
  // The single recorded wait of 12000 ms is served in full on the fake clock before frame 1; frame
  // 2 records no wait at all.
  EXPECT_EQ(paints[1].ms, (int64_t{1} << 40) + 12000);
  EXPECT_EQ(paints[2].ms, paints[1].ms);
}

TEST_F(GIFPainterTest, EventsComeInTheirOrder) {
  std::vector<TestFrame> frames = FramesWithDelays({-1, -1});
  // A count of 2 makes "loop" fire once, between the two passes, and "end" only after the last
  // "after".
  frames[0].LoopCount = 2;
  test::BuildAnimation(*gif, 4, 4, frames);
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "before 0", "after 0", "before 1", "after 1", "loop", "before 0",
                                              "after 0", "before 1", "after 1", "end"}));
}

struct LoopCase {
  const char* name;
  // A value of -1 leaves every frame without a loop block.
  int loopCount;      // -1: no loop block
  int loopFrame;      // the frame holding it
  uint16_t flags;
  std::vector<int> frames;  // frames painted, in order
};

TEST_F(GIFPainterTest, LoopsFollowTheNetscapeBlock) {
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
    // Any frame may hold the block; the index selects which.
    if (c.loopCount >= 0) frames[c.loopFrame].LoopCount = c.loopCount;
    test::BuildAnimation(*gif, 4, 4, frames);
    gif->PaintFlags = c.flags;
    target = test::FilledBitmap(4, 4, kBackdrop);
    // StartPainter writes the painter into this slot and clears it when the painter stops, so the
    // slot must stay valid while the painter lives.
    TGIFPainter* slot = nullptr;  // outlives the painter
    // Without Animate the painter is started and resumed by hand; StartPainter leaves it suspended
    // and firing nothing until ResumePainter.
    if (c.flags & PaintFlag::Animate)
      gif->Draw(target, Bounds(0, 0, 4, 4));
    else
      ResumePainter(StartPainter(*gif, slot, target, c.flags, Bounds(0, 0, 4, 4)));
    EXPECT_TRUE(PumpUntilEnded());
    std::vector<int> painted;
    for (const Paint& p : paints) painted.push_back(p.frame);
    EXPECT_EQ(painted, c.frames);
  }
}

// Loop events fire after each of the first three passes; the third halts, so 3 passes x 2 frames =
// 6 paints.
TEST_F(GIFPainterTest, ACountOf0LoopsUntilStoppedFromAnEvent) {
  std::vector<TestFrame> frames = FramesWithDelays({-1, -1});
  frames[0].LoopCount = 0;
  test::BuildAnimation(*gif, 4, 4, frames);
  int loops = 0;
  gif->OnAnimationLoop = [&](TGIFPainter&) {
    // The halt comes from a handler running inside the painter's own step.
    if (++loops == 3) gif->HaltDrawing();  // from inside the painter's own step
  };
  DrawOnBackdrop();
  ASSERT_TRUE(test::PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(loops, 3);
  EXPECT_EQ(paints.size(), 6u);
  EXPECT_FALSE(ended);  // a stopped painter fires nothing more
}

// A count of 1 alone would play a single pass; here the halt at the second loop event leaves 2
// passes x 2 frames = 4 paints.
TEST_F(GIFPainterTest, LoopForeverIgnoresTheCount) {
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

TEST_F(GIFPainterTest, ClearFirstStartsEachPassOnTheBackdrop) {
  for (bool clearFirst : {false, true}) {
    SCOPED_TRACE(clearFirst);
    NextCase();
    // Pixel 0 is red and pixel 1 uses transparent index 1, so (1, 0) shows whatever lies beneath.
    TestFrame holey = SolidFrame(0, 0, 2, 1, kRed);
    holey.Colours = {kRed, kGreen};
    holey.Pixels = {0, 1};
    holey.Transparent = 1;
    holey.LoopCount = 2;
    test::BuildAnimation(*gif, 2, 1, {holey, SolidFrame(1, 0, 1, 1, kBlue)});
    if (clearFirst) gif->PaintFlags |= PaintFlag::ClearFirst;
    DrawOnBackdrop();
    ASSERT_TRUE(PumpUntilEnded());
    ASSERT_EQ(shown.size(), 4u);
    // shown[2] is frame 0 of the second pass; without ClearFirst the blue pixel of the first
    // pass's frame 1 stays under the transparent pixel.
    EXPECT_EQ(shown[2].GetPixel(0, 0), kRed);
    EXPECT_EQ(shown[2].GetPixel(1, 0), clearFirst ? kBackdrop : kBlue);
  }
}

TEST_F(GIFPainterTest, AHandlerMayChooseTheNextFrame) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1, -1}));
  afterPaint = [](TGIFPainter& p) {
    // Set after frame 0 is painted, so frame 1 is skipped and the painter goes on from 2 to 3,
    // making three paints in all.
    if (p.FrameIndex() == 0) p.SetFrameIndex(2);
  };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  ASSERT_EQ(paints.size(), 3u);
  EXPECT_EQ(paints[1].frame, 2);
  EXPECT_EQ(paints[2].frame, 3);
}

// Frame 0 covers the screen in red; frame 1 is a green 2 x 2 square at (1, 1);
// frame 2 a blue pixel at (5, 2). What stays of frame 0 depends on its
// disposal and on frame 1's.
struct DisposalCase {
  // afterFrame1At00 is read where frame 1 does not reach, so it shows frame 0's disposal;
  // afterFrame2At11 lies inside frame 1 but not frame 2, so it shows frame 1's disposal.
  const char* name;
  int disposal0, disposal1;
  Color afterFrame1At00, afterFrame2At11;
};

TEST_F(GIFPainterTest, DisposalOnAKnownBackdrop) {
  // For "previous after none", frame 0 keeps its red and frame 1 restores what lay before it, red,
  // at (1, 1). For "background after none", frame 1's area returns to the backdrop, because the
  // target's backdrop is what background restores here.
  const DisposalCase cases[] = {
      {"none keeps", 1, 1, kRed, kGreen},
      {"disposal 0 keeps", 0, 0, kRed, kGreen},
      {"background restores the backdrop", 2, 1, kBackdrop, kGreen},
      {"previous restores what was before", 3, 1, kBackdrop, kGreen},
      {"previous after none", 1, 3, kRed, kRed},
      {"previous after background", 2, 3, kBackdrop, kBackdrop},
      {"previous after previous", 3, 3, kBackdrop, kBackdrop},
      {"background after none", 1, 2, kRed, kBackdrop},
  };
  for (const DisposalCase& c : cases) {
    SCOPED_TRACE(c.name);
    NextCase();
    std::vector<TestFrame> frames = {SolidFrame(0, 0, 8, 4, kRed), SolidFrame(1, 1, 2, 2, kGreen),
                                     SolidFrame(5, 2, 1, 1, kBlue)};
    frames[0].Disposal = c.disposal0;
    frames[1].Disposal = c.disposal1;
    test::BuildAnimation(*gif, 8, 4, frames);
    DrawOnBackdrop();
    ASSERT_TRUE(PumpUntilEnded());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].GetPixel(0, 0), kRed);
    EXPECT_EQ(shown[1].GetPixel(0, 0), c.afterFrame1At00);
    EXPECT_EQ(shown[1].GetPixel(1, 1), kGreen);
    EXPECT_EQ(shown[2].GetPixel(1, 1), c.afterFrame2At11);
    EXPECT_EQ(shown[2].GetPixel(5, 2), kBlue);
  }
}

TEST_F(GIFPainterTest, UnknownDisposalIsNotDrawnAndTheAnimationGoesOn) {
  std::vector<TestFrame> frames = {SolidFrame(0, 0, 4, 4, kRed), SolidFrame(0, 0, 4, 4, kGreen),
                                   SolidFrame(1, 1, 1, 1, kBlue)};
  frames[0].Disposal = 1;
  // 4 is not one of the disposals 0 to 3 used above.
  frames[1].Disposal = 4;
  frames[2].Disposal = 2;
  test::BuildAnimation(*gif, 4, 4, frames);
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  ASSERT_EQ(shown.size(), 3u);
  // Frame 1 fully covers the screen in green, so red here shows that it drew nothing.
  EXPECT_EQ(shown[1].GetPixel(0, 0), kRed);  // frame 1 (disposal 4) drew nothing
  EXPECT_EQ(shown[2].GetPixel(1, 1), kBlue);
}

TEST_F(GIFPainterTest, TransparentPixelsKeepWhatIsUnder) {
  TestFrame hole = SolidFrame(0, 0, 2, 1, kGreen);
  hole.Colours = {kGreen, kBlue};
  hole.Pixels = {0, 1};
  // Index 1 is transparent, so the blue entry is never drawn and frame 0's red stays at (1, 0).
  hole.Transparent = 1;
  test::BuildAnimation(*gif, 2, 1, {SolidFrame(0, 0, 2, 1, kRed), hole});
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].GetPixel(0, 0), kGreen);
  EXPECT_EQ(shown[1].GetPixel(1, 0), kRed);
}

TEST_F(GIFPainterTest, DrawingTwiceOnTheSameTargetKeepsOnePainter) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  int starts = 0;
  // Replacing the handler makes a second start event visible as a count.
  gif->OnAnimationStart = [&](TGIFPainter&) { ++starts; };
  DrawOnBackdrop();
  TGIFPainter* first = gif->CurrentPainterSlot();
  ASSERT_NE(first, nullptr);
  // The first frame is already on the destination when Draw returns, before any pumping.
  EXPECT_EQ(target.GetPixel(0, 0), kRed);  // the first frame reached the destination
  // Same target and bounds: the running painter is kept and no second start event fires.
  gif->Draw(target, Bounds(0, 0, 4, 4));
  EXPECT_EQ(gif->CurrentPainterSlot(), first);
  ASSERT_TRUE(PumpUntilEnded());
  EXPECT_EQ(starts, 1);
}

TEST_F(GIFPainterTest, EveryComposedFrameAnnouncesAChange) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  int changes = 0;
  gif->OnChange = [&](Graphic&) { ++changes; };
  DrawOnBackdrop();
  const int afterFirst = changes;
  ASSERT_TRUE(PumpUntilEnded());
  // At least one change is announced during Draw and at least two more come for frames 1 and 2.
  EXPECT_GE(afterFirst, 1);
  EXPECT_GE(changes - afterFirst, 2);
}

TEST_F(GIFPainterTest, StoppingDuringATenSecondDelayReturnsAtOnce) {
  // A clock built with false never moves on its own, so only a stop can end the painter's wait.
  test::FakePainterClock manual(false);
  gif->AnimationClock = &manual;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({834, -1}));  // 834 units: 10008 ms
  DrawOnBackdrop();
  // Waiting() == 1 means the painter is blocked in its first wait.
  ASSERT_TRUE(test::PumpUntil([&] { return manual.Waiting() == 1; }));
  const auto start = std::chrono::steady_clock::now();
  gif->HaltDrawing();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // Time still at 0 shows the wait was cut short rather than served.
  EXPECT_EQ(manual.NowMs(), 0);
  EXPECT_EQ(manual.Waits(), (std::vector<int64_t>{10008}));
  EXPECT_TRUE(test::PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(paints.size(), 1u);
  EXPECT_EQ(gif->ImageBitmap(), nullptr);
}

TEST_F(GIFPainterTest, SpeedZeroStopsAfterTheFirstFrameUntilStopped) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  gif->AnimationPercent = 0;
  DrawOnBackdrop();
  ASSERT_TRUE(test::PumpUntil([&] { return clock.Waiting() == 1; }));
  // Speed 0 records a wait of -1, which no passage of time ends; only the halt does.
  EXPECT_EQ(clock.Waits(), (std::vector<int64_t>{-1}));
  gif->HaltAllPainters();
  EXPECT_TRUE(test::PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(paints.size(), 1u);
}

TEST_F(GIFPainterTest, ClearingThePictureStopsThePainterBeforeFramesAreFreed) {
  test::FakePainterClock manual(false);
  gif->AnimationClock = &manual;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({100, 100, 100}));
  DrawOnBackdrop();
  ASSERT_TRUE(test::PumpUntil([&] { return manual.Waiting() == 1; }));
  // Clearing runs while the painter is blocked in a wait; the list and the frames are both empty
  // when it returns, before any pumping.
  gif->ClearImage();
  EXPECT_TRUE(gif->PainterList().Items.empty());
  EXPECT_EQ(gif->Frames().Count(), 0);
  EXPECT_TRUE(test::PumpUntil([&] { return Idle(); }));
}

TEST_F(GIFPainterTest, APictureDestroyedByItsOwnEndEventIsLeftAlone) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  gif->OnAnimationEnd = [this](TGIFPainter& p) {
    // The painter still reports its picture while the end handler runs.
    EXPECT_EQ(p.Picture(), gif.get());
    // TearDown's later reset of a null pointer does nothing.
    gif.reset();
    ended = true;
  };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  EXPECT_TRUE(test::PumpUntil([] { return TGIFPainter::LiveCount() == 0; }));
}

TEST_F(GIFPainterTest, AnErrorInTheCallersThreadReachesTheCallerAfterCleanUp) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  gif->PaintFlags = kCallerThread;
  gif->OnBeforeFramePaint = [](TGIFPainter& p) {
    if (p.FrameIndex() == 1) throw std::runtime_error("handler failed");
  };
  target = test::FilledBitmap(4, 4, kBackdrop);
  try {
    // Frame 1's before-handler throws, so only frame 0 was painted.
    gif->Draw(target, Bounds(0, 0, 4, 4));
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "handler failed");
  }
  // Idle right after the catch, with no pumping: the painter was removed before the error left
  // Draw.
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(gif->PainterList().Items.empty());
  EXPECT_EQ(paints.size(), 1u);
}

// Each case ends a thread painter after its first frame: nothing more is
// painted (never into a freed bitmap) and no further event fires.
TEST_F(GIFPainterTest, APainterEndsQuietly) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  // Each arrange runs after the frames are built and before Draw.
  const Case cases[] = {
      {"its ImageBitmap is dropped",
       [this] {
         afterPaint = [this](TGIFPainter& p) {
           // Changing the width after frame 0 drops the ImageBitmap the painter draws into.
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
           // Clearing the bitmap the painter draws on directly makes it undrawable.
           if (p.FrameIndex() == 0) target.Clear();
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
    // No end event fires in these cases, so the pump waits on Idle instead of ended.
    ASSERT_TRUE(test::PumpUntil([&] { return Idle(); }));
    EXPECT_EQ(paints.size(), 1u);
    EXPECT_FALSE(ended);
  }
}

TEST_F(GIFPainterTest, DirectPaintingDrawsOnTheDestinationRect) {
  // A 2 x 2 picture drawn into the 4 x 4 rectangle at (2, 2) is scaled by 2: frame 1's pixel at
  // (1, 1) covers target pixels (4, 4) to (5, 5), and (6, 6) lies outside.
  test::BuildAnimation(*gif, 2, 2, {SolidFrame(0, 0, 2, 2, kRed), SolidFrame(1, 1, 1, 1, kGreen)});
  gif->PaintFlags = kGIFDefaultPaintFlags | PaintFlag::Direct;
  target = test::FilledBitmap(8, 8, kBackdrop);
  gif->Draw(target, Bounds(2, 2, 4, 4));
  ASSERT_TRUE(PumpUntilEnded());
  // Direct painting composes no ImageBitmap.
  EXPECT_EQ(gif->ImageBitmap(), nullptr);
  EXPECT_EQ(target.GetPixel(1, 1), kBackdrop);
  EXPECT_EQ(target.GetPixel(2, 2), kRed);
  EXPECT_EQ(target.GetPixel(5, 5), kGreen);
  EXPECT_EQ(target.GetPixel(6, 6), kBackdrop);
}

TEST_F(GIFPainterTest, DrawingElsewhereReplacesTheDirectPainter) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  gif->PaintFlags |= PaintFlag::Direct;
  // Direct painting draws on these bitmaps themselves, so each keeps what its own painter last
  // drew.
  Bitmap first = test::FilledBitmap(4, 4, kBackdrop), second = test::FilledBitmap(4, 4, kBackdrop);
  gif->Draw(first, Bounds(0, 0, 4, 4));
  ASSERT_TRUE(test::PumpUntil([&] { return !paints.empty(); }));
  // The old painter detaches on this thread while Draw holds the painter list.
  gif->Draw(second, Bounds(0, 0, 4, 4));
  ASSERT_NE(gif->CurrentPainterSlot(), nullptr);
  EXPECT_TRUE(gif->CurrentPainterSlot()->PaintsOn(second, Bounds(0, 0, 4, 4)));
  EXPECT_EQ(gif->PainterList().Items.size(), 1u);
  ASSERT_TRUE(PumpUntilEnded());
  // Two starts but one end: the replaced painter ends without an end event, leaving frame 0's red
  // on the first target, while the second reaches blue frame 2.
  EXPECT_EQ(std::count(events.begin(), events.end(), "start"), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 1);
  EXPECT_EQ(second.GetPixel(0, 0), kBlue);
  EXPECT_EQ(first.GetPixel(0, 0), kRed);
}

TEST_F(GIFPainterTest, TwoPaintersOfOnePictureRenderAheadTogether) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1, -1, -1, -1}));
  // Counts ends rather than setting ended, since both painters fire one.
  gif->OnAnimationEnd = [this](TGIFPainter&) { ++ends; };
  Bitmap a = test::FilledBitmap(4, 4, kBackdrop), b = test::FilledBitmap(8, 8, kBackdrop);
  TGIFPainter* slotA = nullptr;
  TGIFPainter* slotB = nullptr;
  ResumePainter(StartPainter(*gif, slotA, a, kGIFDefaultPaintFlags, Bounds(0, 0, 4, 4)));
  ResumePainter(StartPainter(*gif, slotB, b, kGIFDefaultPaintFlags, Bounds(0, 0, 8, 8)));
  ASSERT_TRUE(test::PumpUntil([&] { return ends == 2 && TGIFPainter::LiveCount() == 0; }));
  // Each painter, though on targets of different sizes, reached the last frame.
  EXPECT_EQ(a.GetPixel(3, 3), kBlue);  // frame 5 is blue
  EXPECT_EQ(b.GetPixel(7, 7), kBlue);
}

TEST_F(GIFPainterTest, ASuspendedPainterEndsWhenThePictureHaltsItsPainters) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  target = test::FilledBitmap(4, 4, kBackdrop);
  TGIFPainter* slot = nullptr;
  // Without ResumePainter the painter stays suspended and fires nothing.
  TGIFPainter* painter = StartPainter(*gif, slot, target, kGIFDefaultPaintFlags, Bounds(0, 0, 4, 4));
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(slot, painter);
  EXPECT_EQ(gif->PainterList().Items.size(), 1u);
  gif->HaltAllPainters();
  EXPECT_TRUE(gif->PainterList().Items.empty());
  // Halting clears the slot the painter was written into, as well as the list.
  EXPECT_EQ(slot, nullptr);
  EXPECT_TRUE(events.empty());
}

TEST_F(GIFPainterTest, EmptyPicturesAndRectanglesGetNoPainter) {
  target = test::FilledBitmap(4, 4, kBackdrop);
  // A non-null value that is never dereferenced, preset to show that a failed start writes nullptr
  // into the slot.
  TGIFPainter* slot = reinterpret_cast<TGIFPainter*>(&target);
  EXPECT_EQ(StartPainter(*gif, slot, target, kGIFDefaultPaintFlags, Bounds(0, 0, 4, 4)), nullptr);
  EXPECT_EQ(slot, nullptr);
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  slot = reinterpret_cast<TGIFPainter*>(&target);
  // The picture now has frames; only the empty destination rectangle stops the start.
  EXPECT_EQ(StartPainter(*gif, slot, target, kGIFDefaultPaintFlags, MakeRect(2, 0, 2, 4)), nullptr);
  EXPECT_EQ(slot, nullptr);
}

// --- the real clock, wide bounds

TEST_F(GIFPainterTest, RealTimeFramesAreAboutTheirDelayApart) {
  // A null clock selects the real clock.
  gif->AnimationClock = nullptr;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1}));
  std::vector<std::chrono::steady_clock::time_point> times;
  afterPaint = [&](TGIFPainter&) { times.push_back(std::chrono::steady_clock::now()); };
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  ASSERT_EQ(times.size(), 2u);
  // The lower bound shows a real wait happened; the upper bound is wide for a loaded machine.
  EXPECT_GE(times[1] - times[0], 100ms);
  EXPECT_LT(times[1] - times[0], 2000ms);
}

TEST_F(GIFPainterTest, RealTimeStopDuringATenSecondDelay) {
  gif->AnimationClock = nullptr;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({834, -1}));
  DrawOnBackdrop();
  ASSERT_TRUE(test::PumpUntil([&] { return paints.size() == 1; }));
  // Gives the painter thread time to enter its long wait before the picture is destroyed.
  std::this_thread::sleep_for(50ms);
  const auto start = std::chrono::steady_clock::now();
  // Destroying the picture must stop a painter that is in the middle of its wait.
  gif.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(paints.size(), 1u);
}

TEST_F(GIFPainterTest, RealTimeStopInTheCallersThread) {
  gif->AnimationClock = nullptr;
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({834, -1}));
  gif->PaintFlags = kCallerThread;
  // A thread painter of another picture stops this one from an event while
  // the caller's thread waits 10 seconds.
  TGIFPicture other;
  test::BuildAnimation(other, 4, 4, FramesWithDelays({10, -1}));
  Bitmap otherTarget = test::FilledBitmap(4, 4, kBackdrop);
  other.OnAfterFramePaint = [this](TGIFPainter& p) {
    // Frame 1 of the other picture comes about 10 units after its start, while this picture's Draw
    // is still blocked; the check guards the case where its painter is already gone.
    if (p.FrameIndex() == 1 && !gif->PainterList().Items.empty()) StopPainter(gif->PainterList().Items.front());
  };
  // Started first because the caller-thread Draw below blocks until it is stopped.
  other.Draw(otherTarget, Bounds(0, 0, 4, 4));
  const auto start = std::chrono::steady_clock::now();
  DrawOnBackdrop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_EQ(paints.size(), 1u);
}

}  // namespace
}  // namespace vexlo
