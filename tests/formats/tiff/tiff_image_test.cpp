// The TIFF class over libtiff: files of tiffcp and ImageMagick, alpha, silence on damaged files,
// the pixel cap before any allocation.
#include "formats/tiff/tiff_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/heap_meter.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

const std::string kDir = VEXLO_FIXTURE_DIR "/loaders/";

TEST(TIFFImage, ReadsTheFirstImageAtEightBitsPerSample) {
  TTIFFImage tiff;
  tiff.LoadFromFile(kDir + "tiff/tiles_16_lzw.tif");
  ASSERT_EQ(tiff.Width(), 40);
  ASSERT_EQ(tiff.Height(), 30);
  EXPECT_FALSE(tiff.HasAlpha());
  Bitmap b;
  tiff.AssignTo(b);
  EXPECT_EQ(b.GetPixel(5, 5), MakeColor(255, 0, 0));
  EXPECT_EQ(b.GetPixel(30, 5), MakeColor(0, 0, 255));
  EXPECT_EQ(b.GetPixel(5, 20), MakeColor(0, 255, 0));
  EXPECT_EQ(b.GetPixel(30, 20), MakeColor(255, 255, 0));
  // Stretched to twice its size.
  Bitmap target(80, 60, PixelFormat::pf24bit);
  tiff.Draw(target, Bounds(0, 0, 80, 60));
  EXPECT_EQ(target.GetPixel(70, 10), MakeColor(0, 0, 255));
}

TEST(TIFFImage, AlphaIsBlendedOverTheTarget) {
  TTIFFImage tiff;
  tiff.LoadFromFile(kDir + "im/alpha.tif");
  ASSERT_TRUE(tiff.HasAlpha());
  Bitmap target(10, 10, PixelFormat::pf24bit);
  FillRect(target, Bounds(0, 0, 10, 10), kColorWhite);
  tiff.Draw(target, Bounds(0, 0, 10, 10));
  // Half-transparent red over white; opaque blue.
  const Color red = target.GetPixel(8, 5);
  EXPECT_EQ(ColorRed(red), 255);
  EXPECT_NEAR(ColorGreen(red), 127, 2);
  EXPECT_NEAR(ColorBlue(red), 127, 2);
  EXPECT_EQ(target.GetPixel(1, 5), MakeColor(0, 0, 255));
}

// Standard error while a call runs, through a temporary file.
std::string StderrOf(const std::function<void()>& call) {
  test::TempDir dir;
  const std::string path = dir.File("stderr");
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* file = std::fopen(path.c_str(), "w");
  dup2(fileno(file), 2);
  call();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(file);
  return test::ReadText(path);
}

TEST(TIFFImage, DamagedFilesFailSilently) {
  std::vector<uint8_t> data = test::ReadBytes(kDir + "tiff/strips_8_lzw.tif");
  ASSERT_GT(data.size(), 200u);
  std::vector<std::vector<uint8_t>> cases = {{}, {'I', 'I', 42, 0}, std::vector<uint8_t>(data.begin(), data.begin() + 150)};
  std::vector<uint8_t> wrongOffset = data;
  wrongOffset[4] = 0xF0;  // the first directory far beyond the end
  cases.push_back(wrongOffset);
  const std::string messages = StderrOf([&] {
    for (size_t i = 0; i < cases.size(); ++i) {
      MemoryStream ms(cases[i]);
      TTIFFImage tiff;
      EXPECT_THROW(tiff.LoadFromStream(ms), EInvalidGraphic) << i;
      EXPECT_TRUE(tiff.Empty());
    }
  });
  EXPECT_EQ(messages, "");
}

// A little-endian TIFF of one strip of 8-bit grey pixels with the given size.
std::vector<uint8_t> GreyTiff(uint32_t width, uint32_t height) {
  std::vector<uint8_t> t = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto u16 = [&](uint16_t v) { t.push_back(uint8_t(v)); t.push_back(uint8_t(v >> 8)); };
  auto u32 = [&](uint32_t v) { u16(uint16_t(v)); u16(uint16_t(v >> 16)); };
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) { u16(tag); u16(type); u32(count); u32(value); };
  u16(8);
  entry(256, 4, 1, width);
  entry(257, 4, 1, height);
  entry(258, 3, 1, 8);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 1);
  entry(273, 4, 1, 200);
  entry(278, 4, 1, height);
  entry(279, 4, 1, width * height);
  u32(0);
  t.resize(200 + 64, 0x80);
  return t;
}

TEST(TIFFImage, PicturesBeyondThePixelCapAreRefusedBeforeAllocating) {
  const std::vector<uint8_t> huge = GreyTiff(100000, 100000);
  const test::RunMeasure m = test::MeasureRun([&] {
    MemoryStream ms(huge);
    TTIFFImage tiff;
    EXPECT_THROW(tiff.LoadFromStream(ms), EInvalidGraphic);
  });
  EXPECT_LT(m.peak, int64_t{1} << 20);
  // A small one of the same making reads (its strip cut short: refused as damaged).
  MemoryStream ms(GreyTiff(8, 8));
  TTIFFImage tiff;
  tiff.LoadFromStream(ms);
  EXPECT_EQ(tiff.Width(), 8);
}

TEST(TIFFImage, RegisteredForBothExtensionsAndReadOnly) {
  RegisterTIFFFormat();
  PictureRegistry& registry = PictureRegistry::Instance();
  EXPECT_NE(dynamic_cast<TTIFFImage*>(registry.Create("TIF").get()), nullptr);
  EXPECT_NE(dynamic_cast<TTIFFImage*>(registry.Create("tiff").get()), nullptr);
  TTIFFImage tiff;
  MemoryStream out;
  EXPECT_THROW(tiff.SaveToStream(out), EInvalidGraphicOperation);
  UnregisterTIFFFormat();
  EXPECT_FALSE(registry.Contains("tif"));
}

}  // namespace
}  // namespace vexlo
