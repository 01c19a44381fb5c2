// What the painter draws: disposal methods on a known backdrop, transparency,
// ImageBitmap and direct painting, and who paints where.
#include <gtest/gtest.h>

#include <algorithm>

#include "gif_painter_fixture.h"

namespace vexlo::painter_test {
namespace {

// Frame 0 is red with a transparent right pixel, and frame 1 puts blue on that right pixel.
// shown[2] is frame 0 of the second pass, so its right pixel shows what lies under it: blue left
// over from pass one, or the backdrop when ClearFirst is set.
TEST_F(GIFPainter, ClearFirstStartsEachPassOnTheBackdrop) {
  for (bool clearFirst : {false, true}) {
    SCOPED_TRACE(clearFirst);
    NextCase();
    TestFrame holey = SolidFrame(0, 0, 2, 1, kRed);
    holey.Colours = {kRed, kGreen};
    holey.Pixels = {0, 1};
    holey.Transparent = 1;
    holey.LoopCount = 2;
    test::BuildAnimation(*gif, 2, 1, {holey, SolidFrame(1, 0, 1, 1, kBlue)});
    if (clearFirst) gif->PaintFlags |= PaintFlag::ClearFirst;
    DrawOnBackdrop();
    ASSERT_TRUE(PumpUntilEnded());
    // Two frames played with LoopCount 2 give four composed frames.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2].GetPixel(0, 0), kRed);
    EXPECT_EQ(shown[2].GetPixel(1, 0), clearFirst ? kBackdrop : kBlue);
  }
}

// Frame 0 covers the screen in red; frame 1 is a green 2 x 2 square at (1, 1);
// frame 2 a blue pixel at (5, 2). What stays of frame 0 depends on its
// disposal and on frame 1's.
struct DisposalCase {
  const char* name;
  int disposal0, disposal1;
  Color afterFrame1At00, afterFrame2At11;
};

// Disposal 0 and 1 keep the frame, 2 restores the backdrop under the frame's area, and 3 restores
// what was there before the frame. In "previous after none", frame 0 keeps red, so frame 1's
// restore puts red back under the green square, and (1,1) reads red after frame 2. In "background
// after none", that square returns to the backdrop instead.
TEST_F(GIFPainter, DisposalOnAKnownBackdrop) {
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
    // Frame 0 covers the whole screen, so its first composed picture is red whatever the
    // disposals.
    EXPECT_EQ(shown[0].GetPixel(0, 0), kRed);
    EXPECT_EQ(shown[1].GetPixel(0, 0), c.afterFrame1At00);
    EXPECT_EQ(shown[1].GetPixel(1, 1), kGreen);
    EXPECT_EQ(shown[2].GetPixel(1, 1), c.afterFrame2At11);
    EXPECT_EQ(shown[2].GetPixel(5, 2), kBlue);
  }
}

TEST_F(GIFPainter, UnknownDisposalIsNotDrawnAndTheAnimationGoesOn) {
  std::vector<TestFrame> frames = {SolidFrame(0, 0, 4, 4, kRed), SolidFrame(0, 0, 4, 4, kGreen),
                                   SolidFrame(1, 1, 1, 1, kBlue)};
  frames[0].Disposal = 1;
  frames[1].Disposal = 4;
  frames[2].Disposal = 2;
  test::BuildAnimation(*gif, 4, 4, frames);
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  ASSERT_EQ(shown.size(), 3u);
  // Frame 1's disposal of 4 leaves none of its green, yet playback still reaches frame 2.
  EXPECT_EQ(shown[1].GetPixel(0, 0), kRed);  // frame 1 (disposal 4) drew nothing
  EXPECT_EQ(shown[2].GetPixel(1, 1), kBlue);
}

TEST_F(GIFPainter, TransparentPixelsKeepWhatIsUnder) {
  TestFrame hole = SolidFrame(0, 0, 2, 1, kGreen);
  hole.Colours = {kGreen, kBlue};
  hole.Pixels = {0, 1};
  hole.Transparent = 1;
  test::BuildAnimation(*gif, 2, 1, {SolidFrame(0, 0, 2, 1, kRed), hole});
  DrawOnBackdrop();
  ASSERT_TRUE(PumpUntilEnded());
  ASSERT_EQ(shown.size(), 2u);
  // Index 1 is transparent, so frame 1's right pixel keeps frame 0's red.
  EXPECT_EQ(shown[1].GetPixel(0, 0), kGreen);
  EXPECT_EQ(shown[1].GetPixel(1, 0), kRed);
}

TEST_F(GIFPainter, DrawingTwiceOnTheSameTargetKeepsOnePainter) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  int starts = 0;
  gif->OnAnimationStart = [&](TGIFPainter&) { ++starts; };
  DrawOnBackdrop();
  TGIFPainter* first = gif->CurrentPainterSlot();
  ASSERT_NE(first, nullptr);
  // The first frame reaches the target during Draw itself, before any pump.
  EXPECT_EQ(target.GetPixel(0, 0), kRed);  // the first frame reached the destination
  // A second Draw with the same target and bounds must reuse the current painter, and
  // OnAnimationStart fires only once.
  gif->Draw(target, Bounds(0, 0, 4, 4));
  EXPECT_EQ(gif->CurrentPainterSlot(), first);
  ASSERT_TRUE(PumpUntilEnded());
  EXPECT_EQ(starts, 1);
}

TEST_F(GIFPainter, EveryComposedFrameAnnouncesAChange) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  int changes = 0;
  gif->OnChange = [&](Graphic&) { ++changes; };
  DrawOnBackdrop();
  const int afterFirst = changes;
  ASSERT_TRUE(PumpUntilEnded());
  // At least one change is announced during Draw, and at least two more come for the two later
  // frames.
  EXPECT_GE(afterFirst, 1);
  EXPECT_GE(changes - afterFirst, 2);
}

TEST_F(GIFPainter, DirectPaintingDrawsOnTheDestinationRect) {
  test::BuildAnimation(*gif, 2, 2, {SolidFrame(0, 0, 2, 2, kRed), SolidFrame(1, 1, 1, 1, kGreen)});
  gif->PaintFlags = kGIFDefaultPaintFlags | PaintFlag::Direct;
  target = test::FilledBitmap(8, 8, kBackdrop);
  gif->Draw(target, Bounds(2, 2, 4, 4));
  ASSERT_TRUE(PumpUntilEnded());
  // With Direct painting, no ImageBitmap is kept.
  EXPECT_EQ(gif->ImageBitmap(), nullptr);
  EXPECT_EQ(target.GetPixel(1, 1), kBackdrop);
  // Bounds are x, y, width, height, so the 2 x 2 picture is scaled to 4 x 4 at (2, 2). The green
  // pixel at (1, 1) covers (4..5, 4..5), which puts (5, 5) inside it and (6, 6) outside.
  EXPECT_EQ(target.GetPixel(2, 2), kRed);
  EXPECT_EQ(target.GetPixel(5, 5), kGreen);
  EXPECT_EQ(target.GetPixel(6, 6), kBackdrop);
}

// Without the transparent flag a frame restoring the background is filled
// with the fill colour: the global table's background entry here.
TEST_F(GIFPainter, BackgroundWithoutBackdropFillsTheFramesPlace) {
  for (bool tile : {false, true}) {
    SCOPED_TRACE(tile);
    NextCase();
    TestFrame first = SolidFrame(0, 0, 1, 1, kRed);
    first.Disposal = 2;
    test::BuildAnimation(*gif, 2, 2, {first, SolidFrame(1, 1, 1, 1, kGreen)});
    gif->GlobalTable().AddColorChecked(kRed);
    gif->GlobalTable().AddColorChecked(kBlue);
    gif->FileHeader().ScreenDescriptor().BackgroundIndex = 1;
    // Without the Transparent flag, frame 0's disposal 2 fills its place with global entry 1,
    // blue. (2, 2) is picture pixel (0, 0) at the draw offset, and it reads blue whether or not
    // Tile is set.
    gif->PaintFlags = (kGIFDefaultPaintFlags | PaintFlag::Direct) & ~PaintFlag::Transparent;
    if (tile) gif->PaintFlags |= PaintFlag::Tile;
    target = test::FilledBitmap(6, 6, kBackdrop);
    gif->Draw(target, Bounds(2, 2, 2, 2));  // away from the target's origin
    ASSERT_TRUE(PumpUntilEnded());
    EXPECT_EQ(target.GetPixel(2, 2), kBlue);
    EXPECT_EQ(target.GetPixel(3, 3), kGreen);
  }
}

TEST_F(GIFPainter, DrawingElsewhereReplacesTheDirectPainter) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1}));
  gif->PaintFlags |= PaintFlag::Direct;
  Bitmap first = test::FilledBitmap(4, 4, kBackdrop), second = test::FilledBitmap(4, 4, kBackdrop);
  gif->Draw(first, Bounds(0, 0, 4, 4));
  ASSERT_TRUE(test::PumpUntil([&] { return !paints.empty(); }));
  // The old painter detaches on this thread while Draw holds the painter list.
  gif->Draw(second, Bounds(0, 0, 4, 4));
  ASSERT_NE(gif->CurrentPainterSlot(), nullptr);
  EXPECT_TRUE(gif->CurrentPainterSlot()->PaintsOn(second, Bounds(0, 0, 4, 4)));
  EXPECT_EQ(gif->PainterList().Items.size(), 1u);
  ASSERT_TRUE(PumpUntilEnded());
  // Both painters announce a start, but only one end is announced.
  EXPECT_EQ(std::count(events.begin(), events.end(), "start"), 2);
  EXPECT_EQ(std::count(events.begin(), events.end(), "end"), 1);
  EXPECT_EQ(second.GetPixel(0, 0), kBlue);
  // first keeps frame 0's red, so the replaced painter drew no later frame there.
  EXPECT_EQ(first.GetPixel(0, 0), kRed);
}

TEST_F(GIFPainter, TwoPaintersOfOnePictureRenderAheadTogether) {
  test::BuildAnimation(*gif, 4, 4, FramesWithDelays({-1, -1, -1, -1, -1, -1}));
  gif->OnAnimationEnd = [this](TGIFPainter&) { ++ends; };
  Bitmap a = test::FilledBitmap(4, 4, kBackdrop), b = test::FilledBitmap(8, 8, kBackdrop);
  TGIFPainter* slotA = nullptr;
  TGIFPainter* slotB = nullptr;
  // Two painters on targets of different sizes run at once. Both must end, with no painter left
  // alive, and each target must show the last frame.
  ResumePainter(StartPainter(*gif, slotA, a, kGIFDefaultPaintFlags, Bounds(0, 0, 4, 4)));
  ResumePainter(StartPainter(*gif, slotB, b, kGIFDefaultPaintFlags, Bounds(0, 0, 8, 8)));
  ASSERT_TRUE(test::PumpUntil([&] { return ends == 2 && TGIFPainter::LiveCount() == 0; }));
  EXPECT_EQ(a.GetPixel(3, 3), kBlue);  // frame 5 is blue
  EXPECT_EQ(b.GetPixel(7, 7), kBlue);
}

}  // namespace
}  // namespace vexlo::painter_test
