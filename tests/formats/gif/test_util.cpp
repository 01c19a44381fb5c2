#include "test_util.h"

#include <algorithm>

namespace vexlo::test {

Bitmap FewColourPicture(int width, int height) {
  return MakeBitmap(width, height, [&](int x, int y) -> uint32_t {
    const uint32_t r = (x * 15 / std::max(1, width - 1)) * 17;   // 16 levels
    const uint32_t g = ((x / 7 + y / 5) % 4) * 85;                // 4 levels
    const uint32_t b = (y * 3 / std::max(1, height - 1)) * 85;   // 4 levels
    return r | g << 8 | b << 16;
  });
}

Bitmap PhotoLikePicture(int width, int height) {
  return MakeBitmap(width, height, [&](int x, int y) -> uint32_t {
    const uint32_t r = (x * 255 / std::max(1, width - 1)) & 0xFF;
    const uint32_t g = (y * 255 / std::max(1, height - 1)) & 0xFF;
    const uint32_t b = ((x * 7 + y * 13) ^ (x * y)) & 0xFF;
    return r | g << 8 | b << 16;
  });
}

}  // namespace vexlo::test
