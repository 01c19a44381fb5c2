// ImageMagick's PSD files, PackBits and raw, against the pixels ImageMagick shows for them:
// exact for grey, palette and RGB (16-bit samples taken to 8 bits as v x 255 div 65535),
// within 1 for CMYK, whose conversion formulas round differently.
#include <gtest/gtest.h>

#include "formats/psd/psd_graphic.h"
#include "psd_fixtures.h"
#include "support/file_io.h"

namespace vexlo {
namespace {

// The oracle of make_psd.sh as 8-bit RGBA: NAME.rgb, or NAME.rgb16 for the 16-bit pictures (NAME
// ends in 16).
test::Rgba ReadOracle(const std::string& name, int width, int height) {
  test::Rgba r{width, height, {}};
  if (!name.ends_with("16")) {
    const std::vector<uint8_t> d = test::ReadBytes(test::PsdFixture("im/" + name + ".rgb"));
    if (d.size() != size_t(width) * size_t(height) * 3) return {};
    for (size_t i = 0; i < d.size(); i += 3) r.pixels.insert(r.pixels.end(), {d[i], d[i + 1], d[i + 2], 255});
    return r;
  }
  const std::vector<uint8_t> d = test::ReadBytes(test::PsdFixture("im/" + name + ".rgb16"));
  if (d.size() != size_t(width) * size_t(height) * 6) return {};
  for (size_t i = 0; i < d.size(); i += 6) {
    for (size_t k = 0; k < 6; k += 2) r.pixels.push_back(uint8_t(((d[i + k] << 8) | d[i + k + 1]) * 255 / 65535));
    r.pixels.push_back(255);
  }
  return r;
}

TEST(PSDImageMagick, MergedImageEqualsImageMagicksPixels) {
  struct Case {
    const char* name;
    PixelFormat format;
    int tolerance;
  };
  const Case cases[] = {
      {"grey8", PixelFormat::pf8bit, 0},   {"grey16", PixelFormat::pf8bit, 0},  {"palette8", PixelFormat::pf8bit, 0},
      {"rgb8", PixelFormat::pf24bit, 0},   {"rgb16", PixelFormat::pf24bit, 0},  {"cmyk8", PixelFormat::pf24bit, 1},
      {"cmyk16", PixelFormat::pf24bit, 1},
  };
  for (const Case& c : cases) {
    for (const char* compression : {"_rle", "_raw"}) {
      const std::string file = std::string(c.name) + compression;
      SCOPED_TRACE(file);
      TQXPSDGraphic psd;
      psd.LoadFromFile(test::PsdFixture("im/" + file + ".psd"));
      EXPECT_EQ(psd.GetPixelFormat(), c.format);
      const test::Rgba oracle = ReadOracle(c.name, psd.Width(), psd.Height());
      ASSERT_FALSE(oracle.pixels.empty());
      const int difference = test::MaxDifference(test::BitmapRgba(psd), oracle, false);
      EXPECT_GE(difference, 0);
      EXPECT_LE(difference, c.tolerance);
    }
  }
}

}  // namespace
}  // namespace vexlo
