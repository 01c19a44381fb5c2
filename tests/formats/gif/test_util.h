#pragma once
// Test pictures of the GIF tests.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace vexlo::test {

// A 24-bit bitmap of width x height filled by colour(x, y) = 0x00BBGGRR.
template <typename F>
Bitmap MakeBitmap(int width, int height, F colour) {
  Bitmap b(width, height, PixelFormat::pf24bit);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      row[3 * x] = uint8_t(c >> 16);
      row[3 * x + 1] = uint8_t(c >> 8);
      row[3 * x + 2] = uint8_t(c);
    }
  }
  return b;
}
// A binary PPM (P6, maxval 255) as a 24-bit bitmap; an empty bitmap when the
// file is not such a PPM (a file that cannot be read throws, as test::ReadBytes).
Bitmap ReadPPM(const std::string& path);
// A picture of at most 256 colours (gradients and blocks).
Bitmap FewColourPicture(int width, int height);
// A picture of many colours.
Bitmap PhotoLikePicture(int width, int height);

}  // namespace vexlo::test
