/*
 * Builds test pictures as 24-bit bitmaps through MakeBitmap: ReadPPM copies the pixels of a binary
 * P6 file, and the two generators compute each colour from its position.
 */
#include "test_util.h"

#include <algorithm>
#include <sstream>

#include "support/file_io.h"

namespace vexlo::test {

Bitmap ReadPPM(const std::string& path) {
  const std::vector<uint8_t> file = ReadBytes(path);
  const std::string text(file.begin(), file.end());
  std::istringstream in(text);
  std::string magic;
  int width = 0, height = 0, maxval = 0;
  if (!(in >> magic >> width >> height >> maxval) || magic != "P6" || maxval != 255 || width <= 0 || height <= 0)
    return Bitmap();
  // tellg stands just after maxval, and the +1 skips the single white space before the pixels; the
  // next check needs width * height * 3 bytes after that point.
  const size_t start = static_cast<size_t>(in.tellg()) + 1;  // one white space after maxval
  if (file.size() < start + static_cast<size_t>(width) * height * 3) return Bitmap();
  return MakeBitmap(width, height, [&](int x, int y) -> uint32_t {
    const uint8_t* p = &file[start + (static_cast<size_t>(y) * width + x) * 3];
    return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
  });
}

Bitmap FewColourPicture(int width, int height) {
  return MakeBitmap(width, height, [&](int x, int y) -> uint32_t {
    // max(1, ...) avoids a division by zero for width or height 1; at x = width - 1, r is 15 * 17
    // = 255.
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
