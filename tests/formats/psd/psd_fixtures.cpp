/*
 * Helpers for the PSD tests. PsdFixture turns a name under the psd fixture folder into a path.
 * ReadRgbaFile parses a file of expected pixels, BitmapRgba puts a loaded bitmap into the same
 * red, green, blue, alpha layout, and MaxDifference compares two such pictures byte by byte.
 */
#include "psd_fixtures.h"

#include <algorithm>
#include <cstdlib>

#include "support/file_io.h"
#include "support/fixture_path.h"

namespace vexlo::test {

std::string PsdFixture(const std::string& relative) { return FixturePath("psd/" + relative); }

Rgba ReadRgbaFile(const std::string& path) {
  const std::vector<uint8_t> d = ReadBytes(path);
  Rgba r;
  if (d.size() < 8) return r;
  // Reads a big-endian 32-bit value at offset o; width is at 0, height at 4, and pixels start at
  // 8.
  auto be32 = [&](size_t o) { return int(d[o] << 24 | d[o + 1] << 16 | d[o + 2] << 8 | d[o + 3]); };
  r.width = be32(0);
  r.height = be32(4);
  r.pixels.assign(d.begin() + 8, d.end());
  // When the pixel count disagrees with the size, width is set to 0, which callers check as "not a
  // valid file".
  if (r.pixels.size() != size_t(r.width) * size_t(r.height) * 4) r.width = 0;
  return r;
}

Rgba BitmapRgba(const Bitmap& bitmap) {
  Rgba r{bitmap.Width(), bitmap.Height(), {}};
  // Only 32-bit bitmaps carry alpha, read from the fourth byte of each pixel in the scan line.
  const bool alpha = bitmap.GetPixelFormat() == PixelFormat::pf32bit;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Color c = bitmap.GetPixel(x, y);
      r.pixels.insert(r.pixels.end(), {ColorRed(c), ColorGreen(c), ColorBlue(c),
                                       alpha ? bitmap.ScanLine(y)[4 * x + 3] : uint8_t(255)});
    }
  return r;
}

int MaxDifference(const Rgba& a, const Rgba& b, bool compare_alpha) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return -1;
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if (compare_alpha || i % 4 != 3) worst = std::max(worst, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
  return worst;
}

}  // namespace vexlo::test
