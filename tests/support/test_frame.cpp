/*
 * Fills a 24-bit bitmap row by row. Red rises from 0 to 255 across x and green down y, while blue
 * alternates by 8 by 8 cell between a flat 200 and a seed-dependent ramp.
 */
#include "support/test_frame.h"

#include <algorithm>

namespace vexlo::test {

Bitmap MakeTestFrame(int width, int height, int seed) {
  Bitmap bmp(width, height, PixelFormat::pf24bit);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bmp.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // max(1, ...) keeps a one-pixel width or height from dividing by zero.
      const int r = x * 255 / std::max(1, width - 1);
      const int g = y * 255 / std::max(1, height - 1);
      const int b = ((x / 8 + y / 8 + seed) & 1) ? 200 : (x * 7 + y * 3 + seed * 31) & 255;
      // Each pixel is stored blue, green, red.
      row[3 * x] = uint8_t(b);
      row[3 * x + 1] = uint8_t(g);
      row[3 * x + 2] = uint8_t(r);
    }
  }
  return bmp;
}

}  // namespace vexlo::test
