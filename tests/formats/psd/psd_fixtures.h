#pragma once
// Helpers of the layered picture tests: fixture paths, expected pixels, comparisons.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace vexlo::test {

// A path under the fixture folder's psd/; throws naming it when it is missing (FixturePath).
std::string PsdFixture(const std::string& relative);

// Pixels as red, green, blue, alpha bytes, row after row.
struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

// A NAME.rgba file of make_psd.py; width 0 when it is not one.
Rgba ReadRgbaFile(const std::string& path);
// The bitmap's pixels; alpha is the fourth byte of 32-bit bitmaps, else 255.
Rgba BitmapRgba(const Bitmap& bitmap);
// The largest difference of red, green and blue (and alpha when CompareAlpha) between
// two pictures of equal size; -1 when the sizes differ.
int MaxDifference(const Rgba& a, const Rgba& b, bool compare_alpha);

}  // namespace vexlo::test
