/*
 * Tests CopySurfaceToBitmap. It turns the bitmap into a 24-bit image of the surface's size and
 * copies the first three bytes of each pixel, skipping the fourth byte and the padding, while
 * keeping surface row order. A lost surface leaves the bitmap as it was. A 16-bit surface throws,
 * and the surface lock is still released.
 */
#include "app/playback/surface_capture.h"

#include <gtest/gtest.h>

#include "app/playback/frame_blitters.h"
#include "platform/exceptions.h"

namespace vexlo {
namespace {

// Every byte, padding included, is y * 31 + i, so each expected value points back to its source
// offset. The bitmap starts at 2x2 and 8 bits to show that the copy resizes and reformats it.
TEST(SurfaceCapture, CopiesTheFirstThreeBytesOfEachPixel) {
  struct Case {
    int32_t width, height;
    int bpp;
    int32_t pitch;
  };
  const Case cases[] = {{5, 3, 32, 0}, {5, 3, 32, 5 * 4 + 8}, {7, 2, 24, 7 * 3}, {3, 4, 24, 0}, {1, 1, 32, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.bpp << " pitch " << c.pitch);
    VideoSurface s(c.width, c.height, c.bpp, c.pitch);
    {
      SurfaceLock lock(s);
      const auto& d = lock.desc();
      for (int y = 0; y < d.height; ++y)
        for (int i = 0; i < d.pitch; ++i) d.bits[y * d.pitch + i] = static_cast<uint8_t>(y * 31 + i);
    }
    Bitmap bitmap(2, 2, PixelFormat::pf8bit);
    CopySurfaceToBitmap(s, bitmap);
    ASSERT_EQ(bitmap.Width(), c.width);
    ASSERT_EQ(bitmap.Height(), c.height);
    ASSERT_EQ(bitmap.GetPixelFormat(), PixelFormat::pf24bit);
    const int step = c.bpp / 8;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        for (int k = 0; k < 3; ++k)
          ASSERT_EQ(bitmap.ScanLine(y)[x * 3 + k], static_cast<uint8_t>(y * 31 + x * step + k));
  }
}

// The blit turns the bottom-up rows upright and the capture keeps surface rows, so bitmap row 0 is
// stored row 1 (frame bytes 9–17) and row 1 is frame bytes 0–8.
TEST(SurfaceCapture, RoundTripOfABlittedFrameIsTheFrameUpright) {
  // 3x2 frame, bottom-up rows; after capture row 0 of the bitmap is the picture's top.
  const uint8_t frame[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  VideoSurface s(3, 2, 32);
  ASSERT_TRUE(RGBFrameBlitter(frame, {3, 2, kPixelFormatRgb24}, s));
  Bitmap bitmap;
  CopySurfaceToBitmap(s, bitmap);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(bitmap.ScanLine(0)[i], frame[9 + i]);
    EXPECT_EQ(bitmap.ScanLine(1)[i], frame[i]);
  }
}

// The pixel set to 99 and the 7-pixel width survive a capture from a lost surface.
TEST(SurfaceCapture, LockedOutOrShallowSurfaces) {
  VideoSurface lost(4, 4, 32);
  lost.SetLost(true);
  Bitmap bitmap(7, 5, PixelFormat::pf24bit);
  bitmap.ScanLine(2)[3] = 99;
  CopySurfaceToBitmap(lost, bitmap);
  EXPECT_EQ(bitmap.Width(), 7);
  EXPECT_EQ(bitmap.ScanLine(2)[3], 99);

  VideoSurface shallow(4, 4, 16);
  try {
    CopySurfaceToBitmap(shallow, bitmap);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unsupported pixel format");
  }
  // The surface was unlocked on the way out.
  SurfaceLock again(shallow);
  // Locking again succeeds only if the failed capture released its lock.
  EXPECT_TRUE(again);
}

}  // namespace
}  // namespace vexlo
