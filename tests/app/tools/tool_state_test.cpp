// The picture tools without their windows: crop and undo, resize from the picture as
// opened and undo, the size fields' proportion rule, the question before a change is
// lost, and the selection's frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>

#include "app/common/smooth_resize.h"
#include "app/tools/crop_tool_state.h"
#include "app/tools/resize_tool_state.h"
#include "app/tools/selection_frame.h"
#include "app/tools/tool_close_rule.h"
#include "platform/bitmap.h"
#include "rect_print.h"
#include "support/test_seed.h"

namespace vexlo {
namespace {

// Tests the tools' logic without windows: crop and resize state, the rule that keeps width and
// height in proportion, the decision taken before an unsaved change is dropped, and the drawing of
// the selection's frame and checkerboard. RandomPicture fills a picture from a seeded generator so
// that any failure can be repeated. SamePixels compares size and raw pixels, and Select drives a
// CropSelection through press, move and release as a mouse drag does. Each crop or resize is
// checked against the picture as opened, and Undo must give those exact pixels back.
TBitmap32 RandomPicture(int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  TBitmap32 picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
  return picture;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b) {
  // Sizes are compared before Bits, so two pictures with equal bytes but different shapes still
  // differ.
  return a.Width() == b.Width() && a.Height() == b.Height() && a.Bits() == b.Bits();
}

// W and H are the picture's size passed to Press. The drag ends at the rectangle's right and
// bottom.
void Select(CropSelection& s, int W, int H, const Rect& r) {
  s.Press(W, H, {r.Left, r.Top});
  s.Move({r.Right, r.Bottom});
  s.Release({r.Right, r.Bottom});
}

TEST(CropToolState, CropCropUndoReturnsToThePictureAsOpened) {
  const TBitmap32 opened = RandomPicture(120, 90, test::TestSeed());
  CropToolState tool;
  EXPECT_FALSE(tool.Crop()) << "no picture";
  EXPECT_FALSE(tool.Undo()) << "no picture";
  tool.Opened(opened);
  EXPECT_FALSE(tool.Modified());
  EXPECT_FALSE(tool.Crop()) << "no selection";
  EXPECT_FALSE(tool.Modified());

  // Selecting from 10,20 to 70,60 gives a 60 x 40 crop.
  Select(tool.Selection(), 120, 90, MakeRect(10, 20, 70, 60));
  // Moving the pointer inside the selection sets the frame arrow, which Crop must reset.
  tool.Selection().Move({30, 30});  // the pointer over the selection
  ASSERT_EQ(tool.Selection().Cursor(), CropCursor::FrameArrow);
  ASSERT_TRUE(tool.Crop());
  EXPECT_TRUE(tool.Modified());
  EXPECT_EQ(tool.Selection().Selection(), kNoSelection);
  // The crosshair again, so that the next selection's first release does not count as a
  // click inside the old one.
  EXPECT_EQ(tool.Selection().Cursor(), CropCursor::Crosshair);
  ASSERT_EQ(tool.Picture().Width(), 60);
  ASSERT_EQ(tool.Picture().Height(), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(tool.Picture().Pixel(x, y), opened.Pixel(x + 10, y + 20)) << x << "," << y;

  Select(tool.Selection(), 60, 40, MakeRect(5, 5, 25, 15));
  ASSERT_TRUE(tool.Crop());
  ASSERT_EQ(tool.Picture().Width(), 20);
  // Crops compound: (0, 0) of the second crop is (5, 5) in the first, which is (15, 25) in the
  // opened picture. UndoBitmap still holds the picture as opened.
  EXPECT_EQ(tool.Picture().Pixel(0, 0), opened.Pixel(15, 25));
  EXPECT_TRUE(SamePixels(tool.UndoBitmap(), opened));

  Select(tool.Selection(), 20, 10, MakeRect(2, 2, 8, 8));
  // Undo works while a selection is present, restoring the opened picture and clearing the
  // selection too.
  ASSERT_TRUE(tool.Undo());
  EXPECT_TRUE(SamePixels(tool.Picture(), opened));
  EXPECT_FALSE(tool.Modified());
  EXPECT_EQ(tool.Selection().Selection(), kNoSelection);
}

TEST(CropToolState, OpeningClearsTheSelectionAndTheChange) {
  CropToolState tool;
  tool.Opened(RandomPicture(50, 50, 1));
  Select(tool.Selection(), 50, 50, MakeRect(5, 5, 30, 30));
  ASSERT_TRUE(tool.Crop());
  // Saved clears Modified, and the next crop sets it again.
  tool.Saved();
  EXPECT_FALSE(tool.Modified());
  Select(tool.Selection(), 25, 25, MakeRect(2, 2, 20, 20));
  ASSERT_TRUE(tool.Crop());
  tool.Opened(TBitmap32());  // a file that could not be read
  EXPECT_TRUE(tool.Picture().Empty());
  // Opening drops the change, the shown selection and the undo picture together.
  EXPECT_FALSE(tool.Modified());
  EXPECT_FALSE(tool.Selection().Shown().has_value());
  EXPECT_FALSE(tool.Undo());
}

TEST(CropToolState, CopyPictureRectClipsToThePicture) {
  const TBitmap32 picture = RandomPicture(10, 8, 3);
  // The rectangle from -4,6 to 20,30 meets the 10 x 8 picture in columns 0 to 9 and rows 6 to 7,
  // giving 10 x 2. Its (9, 1) is the picture's (9, 7).
  const TBitmap32 part = CopyPictureRect(picture, MakeRect(-4, 6, 20, 30));
  ASSERT_EQ(part.Width(), 10);
  ASSERT_EQ(part.Height(), 2);
  EXPECT_EQ(part.Pixel(9, 1), picture.Pixel(9, 7));
  // A rectangle starting at x = 12, right of the 10-wide picture, gives an empty copy.
  EXPECT_TRUE(CopyPictureRect(picture, MakeRect(12, 0, 20, 5)).Empty());
}

TEST(ConstrainRule, ProportionTruncatesAndStaysAtLeastOne) {
  struct Case {
    int other, self, value, want;
  };
  // ConstrainedValue(other, self, value) is value x other / self, truncated. For example, 32 x 9 /
  // 16 = 18, 5000 x 9 / 16 = 2812.5 gives 2812, and 1 x 576 / 720 = 0.8 gives 0, which is raised
  // to 1.
  const Case cases[] = {
      {9, 16, 32, 18},                                             // the 16 x 9 start picture: width 32 gives height 18
      {576, 720, 100, 80},  {576, 720, 1, 1},                      // 0 is raised to 1
      {720, 576, 288, 360}, {9, 16, 5000, 2812}, {16, 9, 10, 17},  // 17.7 truncated
  };
  for (const Case& c : cases) EXPECT_EQ(ConstrainedValue(c.other, c.self, c.value), c.want) << c.other << "/" << c.self;
  // A zero on either side gives no proportion, so there is no value.
  EXPECT_EQ(ConstrainedValue(0, 720, 100), std::nullopt);
  EXPECT_EQ(ConstrainedValue(576, 0, 100), std::nullopt);
  // A product beyond 32 bits is not wrapped: the field's own range then takes it to 5000.
  EXPECT_GT(*ConstrainedValue(100000000, 1, 5000), kMaxToolSize);
}

TEST(ConstrainRule, UpdatingGuardStopsTheEchoAndTheConditionsHold) {
  TBitmap32 loaded(720, 576);
  ConstrainRule rule;
  std::vector<std::string> calls;
  // width and height hold the two fields' values as the setters change them.
  int width = 720, height = 576;
  std::function<void(int)> setWidth, setHeight;
  // Setting a field reports its change, as a spin field does.
  setHeight = [&](int h) {
    calls.push_back("height " + std::to_string(h));
    // While the rule sets the other field, Updating is true, so the echoed HeightChanged returns
    // without calling setWidth, and one edit makes exactly one call.
    EXPECT_TRUE(rule.Updating());
    height = h;
    rule.HeightChanged(h, true, true, loaded, setWidth);
  };
  setWidth = [&](int w) {
    calls.push_back("width " + std::to_string(w));
    width = w;
    rule.WidthChanged(w, true, true, loaded, setHeight);
  };
  rule.WidthChanged(100, true, true, loaded, setHeight);
  // 100 x 576 / 720 = 80, and no "width" entry follows because the guard stopped the echo.
  EXPECT_EQ(calls, std::vector<std::string>{"height 80"});
  // The guard is lowered once the other field has been set.
  EXPECT_FALSE(rule.Updating());
  calls.clear();
  rule.HeightChanged(288, true, true, loaded, setWidth);
  EXPECT_EQ(calls, std::vector<std::string>{"width 360"});
  EXPECT_EQ(width, 360);

  calls.clear();
  // Any one of these conditions alone stops the rule: the window not showing, Constrain off, or an
  // empty loaded picture.
  rule.WidthChanged(50, false, true, loaded, setHeight);  // window not showing
  rule.WidthChanged(50, true, false, loaded, setHeight);  // Constrain unchecked
  rule.HeightChanged(50, true, false, loaded, setWidth);
  rule.WidthChanged(50, true, true, TBitmap32(), setHeight);  // a file that could not be read
  EXPECT_TRUE(calls.empty());
}

TEST(ResizeToolState, EveryResizeStartsFromThePictureAsOpened) {
  ResizeToolState tool;
  // A fresh state holds a 16 x 9 bitmap, yet Size and Undo both fail until a picture is opened.
  EXPECT_EQ(tool.LoadedBitmap().Width(), 16);
  EXPECT_EQ(tool.LoadedBitmap().Height(), 9);
  EXPECT_FALSE(tool.Size(32, 18)) << "no picture yet";
  EXPECT_FALSE(tool.Undo());

  const TBitmap32 opened = RandomPicture(72, 57, test::TestSeed());
  tool.Opened(opened);
  // Sizing to the opened size does nothing and leaves Modified false.
  EXPECT_FALSE(tool.Size(72, 57)) << "the picture's own size";
  EXPECT_FALSE(tool.Modified());

  ASSERT_TRUE(tool.Size(10, 8));
  EXPECT_TRUE(tool.Modified());
  // The second resize starts from the opened 72 x 57, not from the 10 x 8 result.
  ASSERT_TRUE(tool.Size(30, 20));
  // The same as a resize of the opened picture straight to 30 x 20: nothing compounds.
  ResizeToolState direct;
  direct.Opened(opened);
  ASSERT_TRUE(direct.Size(30, 20));
  EXPECT_TRUE(SamePixels(tool.Picture(), direct.Picture()));
  // The opened picture is SmoothResized into a 24-bit bitmap and taken back into a TBitmap32. Size
  // must give exactly these pixels.
  Bitmap straight(30, 20, PixelFormat::pf24bit);
  SmoothResize(opened.ToBitmap(), straight);
  TBitmap32 expected;
  expected.AssignBitmap(straight);
  EXPECT_TRUE(SamePixels(tool.Picture(), expected));

  // Back to the opened size gives a resampled copy; Undo the pixels as opened.
  ASSERT_TRUE(tool.Size(72, 57));
  // Resampling to the same size is not a copy, so the pixels differ from those as opened.
  EXPECT_FALSE(SamePixels(tool.Picture(), opened));
  ASSERT_TRUE(tool.Undo());
  EXPECT_TRUE(SamePixels(tool.Picture(), opened));
  EXPECT_FALSE(tool.Modified());

  // An empty opened picture leaves nothing to resize or undo.
  tool.Opened(TBitmap32());
  EXPECT_TRUE(tool.LoadedBitmap().Empty());
  EXPECT_FALSE(tool.Size(10, 10));
  EXPECT_FALSE(tool.Undo());
}

TEST(ToolCloseRule, TheQuestionsThreeAnswers) {
  struct Case {
    const char* what;
    bool modified;
    std::optional<ChangeAnswer> answer;
    bool saved;
    bool mayGo;
    int saves;
  };
  // No change lets the picture go without asking. No lets it go, and Cancel keeps it. Yes lets it
  // go only when the single save succeeds.
  const Case cases[] = {
      {"no change: nothing asked", false, std::nullopt, false, true, 0},
      {"No", true, ChangeAnswer::No, false, true, 0},
      {"Cancel", true, ChangeAnswer::Cancel, false, false, 0},
      {"Yes, written", true, ChangeAnswer::Yes, true, true, 1},
      {"Yes, save cancelled or failed", true, ChangeAnswer::Yes, false, false, 1},
  };
  for (const Case& c : cases) {
    int asked = 0, saves = 0;
    const bool mayGo = MayLetPictureGo(
        c.modified,
        [&] {
          ++asked;
          // The answer is dereferenced only when the question is asked. With no change it is
          // nullopt and must not be asked for.
          return *c.answer;
        },
        [&] {
          ++saves;
          return c.saved;
        });
    EXPECT_EQ(mayGo, c.mayGo) << c.what;
    EXPECT_EQ(asked, c.answer ? 1 : 0) << c.what;
    EXPECT_EQ(saves, c.saves) << c.what;
  }
  EXPECT_STREQ(kImageChangedQuestion, "The image is changed, would you want to save it ?");
}

TEST(SelectionFrame, BandsCoverTheThreePixelOutlineOnce) {
  // The sizes include a 1 x 1 selection and one whose left edge of 1 puts the frame at column 0.
  const Rect sizes[] = {MakeRect(10, 20, 30, 40), MakeRect(5, 5, 6, 6), MakeRect(5, 5, 9, 30), MakeRect(1, 1, 6, 6)};
  for (const Rect& s : sizes) {
    std::map<std::pair<int, int>, int> covered;
    for (const Rect& band : FrameBands(s))
      for (int y = band.Top; y < band.Bottom; ++y)
        for (int x = band.Left; x < band.Right; ++x) ++covered[{x, y}];
    // A pixel is in the frame when it lies within one pixel of the outermost columns or rows.
    for (int y = s.Top - 3; y < s.Bottom + 3; ++y)
      for (int x = s.Left - 3; x < s.Right + 3; ++x) {
        // For left 10 and right 30, the frame's columns are 9 to 11 and 28 to 30, over rows 19 to
        // 40.
        const bool nearColumn =
            (std::abs(x - s.Left) <= 1 || std::abs(x - (s.Right - 1)) <= 1) && y >= s.Top - 1 && y <= s.Bottom;
        const bool nearRow =
            (std::abs(y - s.Top) <= 1 || std::abs(y - (s.Bottom - 1)) <= 1) && x >= s.Left - 1 && x <= s.Right;
        const auto it = covered.find({x, y});
        const int times = it == covered.end() ? 0 : it->second;
        // Each frame pixel must be covered exactly once, so overlapping bands would count twice
        // and fail here.
        EXPECT_EQ(times, nearColumn || nearRow ? 1 : 0) << x << "," << y;
      }
  }
  // A selection of zero width gives no bands.
  EXPECT_TRUE(FrameBands(MakeRect(5, 5, 5, 9)).empty());
}

TEST(SelectionFrame, CheckerboardCellsCountFromTheTopLeft) {
  // Cells are 8 pixels square counted from (0, 0), and the value alternates with the cell's
  // parity. For example, (17, 9) lies in cell (2, 1), whose sum is odd, so it gets 0xFFFFFFFF,
  // like (8, 0).
  const std::tuple<int, int, uint32_t> pixels[] = {
      {0, 0, 0xFFCCCCCC}, {7, 7, 0xFFCCCCCC},  {8, 0, 0xFFFFFFFF},  {0, 8, 0xFFFFFFFF},
      {8, 8, 0xFFCCCCCC}, {15, 3, 0xFFFFFFFF}, {16, 0, 0xFFCCCCCC}, {17, 9, 0xFFFFFFFF},
  };
  for (auto [x, y, colour] : pixels) EXPECT_EQ(CheckerboardPixel(x, y), colour) << x << "," << y;
}

}  // namespace
}  // namespace vexlo
