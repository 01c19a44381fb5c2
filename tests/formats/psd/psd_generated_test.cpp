// Every file of make_psd.py (each colour mode and depth, raw and PackBits, with resource and
// layer sections to skip) loads to the colours the generator wrote beside it.
#include <gtest/gtest.h>

#include "formats/psd/psd_graphic.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "psd_fixtures.h"
#include "support/fixture_path.h"

namespace vexlo {
namespace {

// Pairs a file-name prefix with the bitmap format that files of that family load to.
struct Expectation {
  const char* prefix;
  PixelFormat format;
};

// The bitmap format each family of files loads to.
PixelFormat FormatOf(const std::string& name) {
  // The first matching prefix wins, so "rgba" and "rgb8_five" must stay ahead of "rgb", which
  // would also match them.
  const Expectation table[] = {
      {"bitmap", PixelFormat::pf1bit},      {"grey", PixelFormat::pf8bit},     {"duotone", PixelFormat::pf8bit},
      {"indexed", PixelFormat::pf8bit},     {"rgba", PixelFormat::pf32bit},   {"rgb8_five", PixelFormat::pf32bit},
      {"rgb", PixelFormat::pf24bit},        {"multichannel", PixelFormat::pf24bit},
      {"cmyk", PixelFormat::pf24bit},       {"lab", PixelFormat::pf24bit},    {"unknown", PixelFormat::pf24bit},
  };
  for (const Expectation& e : table)
    if (name.rfind(e.prefix, 0) == 0) return e.format;
  // An unlisted family gets pfCustom, so the format check fails for it instead of passing by
  // chance.
  return PixelFormat::pfCustom;
}

TEST(PSDGenerated, EveryModeAndCompressionLoadsItsColours) {
  int files = 0;
  // Each generated .psd file is paired below with its expected .rgba file of the same stem.
  for (const auto& file : test::FixtureFiles("psd/gen", ".psd")) {
    const std::string name = file.stem().string();
    SCOPED_TRACE(name);
    const test::Rgba expected = test::ReadRgbaFile(test::PsdFixture("gen/" + name + ".rgba"));
    // Width 0 means the .rgba file was missing or its size was inconsistent.
    ASSERT_GT(expected.width, 0);
    TQXPSDGraphic psd;
    psd.LoadFromFile(file.string());
    EXPECT_EQ(psd.GetPixelFormat(), FormatOf(name));
    // Alpha is compared only for 32-bit pictures; other formats get 255 from BitmapRgba.
    const bool alpha = psd.GetPixelFormat() == PixelFormat::pf32bit;
    EXPECT_EQ(test::MaxDifference(test::BitmapRgba(psd), expected, alpha), 0);
    ++files;
  }
  // Requiring at least 40 files stops an empty or wrong folder from passing with no checks.
  EXPECT_GE(files, 40);
}

TEST(PSDGenerated, ImageInfoOfTheHeader) {
  struct Case {
    const char* file;
    PixelScheme scheme;
    int bits, samples, channels;
    uint8_t compression, options;
  };
  // In this table every _raw file has compression 1 and every _rle file has 3, and only the bitmap
  // file has MinIsWhiteOption. The five-channel RGB file reports 5 channels but 4 samples.
  const Case cases[] = {
      {"bitmap_raw", PixelScheme::Grey, 1, 1, 1, 1, BigEndianOption | MinIsWhiteOption},
      {"grey16_rle", PixelScheme::Grey, 16, 1, 1, 3, BigEndianOption},
      {"indexed8_raw", PixelScheme::Indexed, 8, 1, 1, 1, BigEndianOption},
      {"rgb8_rle", PixelScheme::RGB, 8, 3, 3, 3, BigEndianOption},
      {"rgb8_five_channels_raw", PixelScheme::RGBA, 8, 4, 5, 1, BigEndianOption},
      {"multichannel8_raw", PixelScheme::RGB, 8, 3, 3, 1, BigEndianOption},
      {"cmyk16_rle", PixelScheme::CMYK, 16, 4, 4, 3, BigEndianOption},
      {"duotone8_rle", PixelScheme::Grey, 8, 1, 1, 3, BigEndianOption},
      {"lab8_raw", PixelScheme::CIELab, 8, 3, 3, 1, BigEndianOption},
      {"unknown_mode5_raw", PixelScheme::Unknown, 8, 3, 3, 1, BigEndianOption},
  };
  for (const Case& c : cases) {
    FileStream stream(test::PsdFixture(std::string("gen/") + c.file + ".psd"), FileMode::OpenRead);
    TQXPSDGraphic psd;
    // Reads only the header's image information from the start of the stream.
    ASSERT_TRUE(psd.ReadImageInfo(stream, 0)) << c.file;
    const TImageProperties& p = psd.ImageProperties;
    EXPECT_EQ(p.ColorScheme, c.scheme) << c.file;
    EXPECT_EQ(p.BitsPerSample, c.bits) << c.file;
    EXPECT_EQ(p.SamplesPerPixel, c.samples) << c.file;
    EXPECT_EQ(p.ChannelCount, c.channels) << c.file;
    // For example, cmyk16_rle gives 4 x 16 = 64 bits per pixel.
    EXPECT_EQ(p.BitsPerPixel, c.samples * c.bits) << c.file;
    EXPECT_EQ(p.Compression, c.compression) << c.file;
    EXPECT_EQ(p.Options, c.options) << c.file;
    EXPECT_EQ(p.Width, 37u);
    EXPECT_EQ(p.Height, 11u);
    EXPECT_FLOAT_EQ(p.Gamma, 1.0f);
  }
}

TEST(PSDGenerated, IndexedPaletteComesFromTheThreePlanes) {
  TQXPSDGraphic psd;
  psd.LoadFromFile(test::PsdFixture("gen/indexed8_raw.psd"));
  ASSERT_EQ(psd.Palette().size(), 256u);
  EXPECT_EQ(psd.Palette()[10], MakeQuad(10, 30, 245));
  // This file has a 16-entry palette, which shows the palette size follows the file rather than
  // always being 256.
  psd.LoadFromFile(test::PsdFixture("gen/indexed8_16_entries_rle.psd"));
  ASSERT_EQ(psd.Palette().size(), 16u);
  EXPECT_EQ(psd.Palette()[15], MakeQuad(15, 115, 215));
}

TEST(PSDGenerated, BitmapModeShowsZeroBitsAsWhite) {
  TQXPSDGraphic psd;
  psd.LoadFromFile(test::PsdFixture("gen/bitmap_raw.psd"));
  ASSERT_EQ(psd.Palette().size(), 2u);
  // Zero bits map to white, in line with the MinIsWhiteOption reported for bitmap_raw.
  EXPECT_EQ(psd.Palette()[0], MakeQuad(255, 255, 255));
  EXPECT_EQ(psd.Palette()[1], MakeQuad(0, 0, 0));
}

}  // namespace
}  // namespace vexlo
