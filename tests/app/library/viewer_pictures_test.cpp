/*
 * Tests ViewerPictures, which holds a loaded frame and shows it either as loaded or resampled to a
 * chosen aspect. Each case loads a frame, optionally chooses an aspect, and then checks Shown,
 * LoadedBitmap, ScaledBitmap and Checked. Together they show that an aspect output is always 720
 * wide and 24-bit and is taken from the untouched loaded bitmap, and that the checked aspect
 * carries over to later loads.
 */
#include "app/library/viewer_pictures.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/test_frame.h"

namespace vexlo {
namespace {

// Compares size and format first, then only each row's leading Width*BitsPerPixel/8 bytes, so any
// row padding is ignored; a 720-pixel 24-bit row compares 2160 bytes.
bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.GetPixelFormat() != b.GetPixelFormat()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(a.Width()) * a.BitsPerPixel() / 8) != 0) return false;
  return true;
}

// A single-colour 24-bit frame: resampling it to any size should give the same colour everywhere,
// so the result can be compared exactly with another Uniform.
Bitmap Uniform(int w, int h, Color c) {
  Bitmap b(w, h, PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, c);
  return b;
}

TEST(ViewerPictures, AspectItemsAndSizes) {
  struct Case {
    ViewerAspect aspect;
    const char* caption;
    int width, height;
  };
  // Expected output sizes per aspect; for the first three the height is exactly 720 divided by the
  // ratio (480, 540, 405).
  const Case cases[] = {{ViewerAspect::A3x2, "3:2", 720, 480},     {ViewerAspect::A4x3, "4:3", 720, 540},
                        {ViewerAspect::A16x9, "16:9", 720, 405},   {ViewerAspect::A185x1, "1.85:1", 720, 388},
                        {ViewerAspect::A235x1, "2.35:1", 720, 307}};
  // A frame of another size than the aspects: the width is 720 all the same.
  for (const Bitmap& frame : {test::MakeTestFrame(720, 576), test::MakeTestFrame(64, 48)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.caption);
      EXPECT_STREQ(ViewerAspectCaption(c.aspect), c.caption);
      ViewerPictures p;
      p.LoadFrame(frame);
      p.ChooseAspect(c.aspect);
      EXPECT_EQ(p.Checked(), c.aspect);
      EXPECT_EQ(p.Shown().Width(), c.width);
      EXPECT_EQ(p.Shown().Height(), c.height);
      EXPECT_EQ(p.Shown().GetPixelFormat(), PixelFormat::pf24bit);
      // ChooseAspect must leave the loaded frame as it was, since each aspect is resampled from
      // it.
      EXPECT_TRUE(SamePixels(p.LoadedBitmap(), frame)) << "LoadedBitmap changed";
    }
  }
  EXPECT_STREQ(ViewerAspectCaption(ViewerAspect::Original), "Original");
  EXPECT_EQ(ViewerAspectSize(ViewerAspect::Original), std::nullopt);
}

TEST(ViewerPictures, OriginalAfterAnAspectShowsTheFrameAsLoaded) {
  const Bitmap frame = test::MakeTestFrame(720, 576, 4);
  ViewerPictures p;
  p.LoadFrame(frame);
  EXPECT_TRUE(SamePixels(p.Shown(), frame));
  p.ChooseAspect(ViewerAspect::A16x9);
  EXPECT_EQ(p.Shown().Height(), 405);
  p.ChooseAspect(ViewerAspect::Original);
  EXPECT_EQ(p.Checked(), ViewerAspect::Original);
  EXPECT_TRUE(SamePixels(p.Shown(), frame));
}

// Every aspect starts from LoadedBitmap: 16:9 then 4:3 gives what 4:3 alone gives.
TEST(ViewerPictures, SwitchingAspectsNeverCompounds) {
  const Bitmap frame = test::MakeTestFrame(720, 576, 7);
  ViewerPictures direct, switched;
  direct.LoadFrame(frame);
  direct.ChooseAspect(ViewerAspect::A4x3);
  switched.LoadFrame(frame);
  for (ViewerAspect a : {ViewerAspect::A16x9, ViewerAspect::A235x1, ViewerAspect::A3x2, ViewerAspect::A4x3})
    switched.ChooseAspect(a);
  EXPECT_TRUE(SamePixels(direct.Shown(), switched.Shown()));
}

// The checked aspect applies to every frame loaded afterwards.
TEST(ViewerPictures, LoadingKeepsTheCheckedAspect) {
  ViewerPictures p;
  p.LoadFrame(test::MakeTestFrame(720, 576, 1));
  p.ChooseAspect(ViewerAspect::A235x1);
  // A 720x480 uniform frame loaded after 2.35:1 was chosen should come out as a uniform 720x307
  // without a new ChooseAspect call.
  const Bitmap next = Uniform(720, 480, 0x336699);
  p.LoadFrame(next);
  EXPECT_EQ(p.Checked(), ViewerAspect::A235x1);
  ASSERT_EQ(p.Shown().Width(), 720);
  ASSERT_EQ(p.Shown().Height(), 307);
  EXPECT_TRUE(SamePixels(p.Shown(), Uniform(720, 307, 0x336699)));
  EXPECT_TRUE(SamePixels(p.LoadedBitmap(), next));
}

// Without a frame an aspect item is checked but nothing is resampled; the next
// frame gets it.
TEST(ViewerPictures, AnAspectOfAnEmptyViewerWaitsForAFrame) {
  ViewerPictures p;
  p.ChooseAspect(ViewerAspect::A16x9);
  EXPECT_EQ(p.Checked(), ViewerAspect::A16x9);
  // With nothing loaded, both the shown and the scaled bitmaps stay empty until LoadFrame.
  EXPECT_TRUE(p.Shown().Empty());
  EXPECT_TRUE(p.ScaledBitmap().Empty());
  p.LoadFrame(Uniform(64, 48, 0x00FF00));
  EXPECT_EQ(p.Shown().Width(), 720);
  EXPECT_EQ(p.Shown().Height(), 405);
}

TEST(ViewerPictures, AFrameOfAnotherDepthIsShownAsItIs) {
  Bitmap frame = test::MakeTestFrame(40, 30, 3);
  // A 32-bit frame: Original shows it unconverted, but an aspect output is 24-bit while
  // LoadedBitmap keeps 32-bit.
  frame.SetPixelFormat(PixelFormat::pf32bit);
  ViewerPictures p;
  p.LoadFrame(frame);
  EXPECT_TRUE(SamePixels(p.Shown(), frame));
  p.ChooseAspect(ViewerAspect::A3x2);
  EXPECT_EQ(p.Shown().GetPixelFormat(), PixelFormat::pf24bit);
  EXPECT_EQ(p.LoadedBitmap().GetPixelFormat(), PixelFormat::pf32bit);
}

}  // namespace
}  // namespace vexlo
