// The TIFF class over libtiff: files of tiffcp and ImageMagick, alpha, silence on damaged files,
// the pixel cap before any allocation.
#include "formats/tiff/tiff_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/heap_meter.h"
#include "support/magick_decode.h"
#include "support/resident_meter.h"
#include "support/temp_dir.h"
#include "support/tiny_pictures.h"

namespace vexlo {
namespace {

// A file of tests/fixtures/make_loaders.sh; throws naming it when it is missing.
std::string Fixture(const std::string& relative) { return test::FixturePath("loaders/" + relative); }

TEST(TIFFImage, ReadsTheFirstImageAtEightBitsPerSample) {
  TTIFFImage tiff;
  tiff.LoadFromFile(Fixture("tiff/tiles_16_lzw.tif"));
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
  tiff.LoadFromFile(Fixture("im/alpha.tif"));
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
  std::vector<uint8_t> data = test::ReadBytes(Fixture("tiff/strips_8_lzw.tif"));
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

// 11000 x 12000 with one strip of 16 bytes: refused before the picture takes any memory. So are
// an uncompressed strip one row short, and compressed strips too short for what they claim to
// decode to (libtiff would allocate and clear that much first).
TEST(TIFFImage, StripsThatCannotHoldThePictureAreRefusedCheaply) {
  const std::tuple<uint32_t, uint32_t, uint32_t, uint16_t> cases[] = {
      {11000, 12000, 16, 1},
      {1000, 1000, 1000 * 999 * 3, 1},
      {8000, 8000, 16, 5},                       // LZW: 192 MB from 16 bytes
      {8000, 8000, 8000 * 8000 * 3 / 1100, 8},   // Deflate: more than 1032 bytes a byte
      {4000, 4000, 4000 * 4000 * 3 / 65, 32773},  // PackBits: more than 64 bytes a byte
  };
  for (const auto& [width, height, bytes, compression] : cases) {
    SCOPED_TRACE(testing::Message() << width << " x " << height << ", " << bytes << " bytes, compression " << compression);
    MemoryStream ms(test::TiffOfOneStrip(width, height, bytes, compression));
    const int64_t size = ms.Size();
    const test::ResidentMeasure m = test::MeasureResident([&] {
      TTIFFImage tiff;
      EXPECT_THROW(tiff.LoadFromStream(ms), EInvalidGraphic);
    });
    // The file itself is read into memory (up to 3 MB here).
    EXPECT_LT(m.peak, size + 16 * test::kMiB);
    EXPECT_LT(m.cpu, std::chrono::milliseconds(500));
  }
  // With its last row the second reads.
  MemoryStream ms(test::TiffOfOneStrip(40, 30, 40 * 30 * 3));
  TTIFFImage tiff;
  tiff.LoadFromStream(ms);
  EXPECT_EQ(tiff.Pixels().GetPixel(39, 29), MakeColor(128, 128, 128));
}

// Tiles that claim buffers far beyond their file are refused before any buffer is sized.
// Fuzzing found a 2.4 KB file of 40 x 30 grey and alpha in tiles of 3073 x 65535 under a
// compression nothing decodes: the 403 MB tile buffer was sized and zeroed before the first
// read failed (5 s and 390 MB); a codec libtiff does not have is refused first. A 368-byte
// file of 40 x 30 CMYK with a fifth sample in one JPEG tile of 65520 x 65520 claims 21 GB for
// it (JPEG bounds no expansion): above the largest buffer.
TEST(TIFFImage, TilesBeyondTheirFileAreRefusedBeforeBuffers) {
  for (const char* file : {"unknown_codec_huge_tile.tif", "cmyk_extra_jpeg_huge_tile.tif"}) {
    SCOPED_TRACE(file);
    MemoryStream ms(test::ReadBytes(std::string(TIFF_CORPUS "/") + file));
    const test::ResidentMeasure m = test::MeasureResident([&] {
      TTIFFImage tiff;
      EXPECT_THROW(tiff.LoadFromStream(ms), EInvalidGraphic);
    });
    EXPECT_LT(m.peak, 16 * test::kMiB);
    EXPECT_LT(m.cpu, std::chrono::milliseconds(500));
  }
}

// A 4096 x 4096 Deflate picture of 64-row strips: while it is read, only the picture and a
// strip's worth are held besides the file (libtiff's RGBA raster of it was a second picture).
TEST(TIFFImage, ReadingHoldsOnlyThePictureAndAStrip) {
  const uint32_t side = 4096;
  const std::vector<uint8_t> t = test::TiffOfDeflateStrips(side, side, 64, 200, 30, 30);
  TTIFFImage tiff;
  MemoryStream ms(t);
  const test::ResidentMeasure m = test::MeasureResident([&] { tiff.LoadFromStream(ms); });
  const int64_t picture = int64_t{side} * side * 4;  // 64 MiB
  EXPECT_GT(m.peak, picture * 9 / 10);
  EXPECT_LT(m.peak, picture * 3 / 2);
  ASSERT_EQ(tiff.Width(), static_cast<int>(side));
  EXPECT_EQ(tiff.Pixels().GetPixel(4095, 4095), MakeColor(200, 30, 30));
}

// Files of ImageMagick, tiffcp and cmyk_alpha_files.py drawn over white, as ImageMagick shows them
// over white (turned upright by their Orientation tag, in sRGB before the white goes under:
// ImageMagick drops the black ink when it flattens CMYK), with ImageMagick's alpha. ImageMagick
// misreads grey with alpha in planes and writes associated alpha over C, M and Y only: those files
// are held against their twins. It takes an extra sample of no stated meaning for alpha: those
// files are held against it with `-alpha off`, and must come out opaque (alpha 255).
struct MagickCase {
  const char* file;
  const char* reference;  // the file ImageMagick reads for it
  bool opaque = false;    // its extra samples are no alpha
};

void PrintTo(const MagickCase& c, std::ostream* os) { *os << c.file; }

class TiffAsMagickShowsIt : public ::testing::TestWithParam<MagickCase> {};

TEST_P(TiffAsMagickShowsIt, OverWhite) {
  const std::string path = Fixture(std::string("tiff/") + GetParam().file + ".tif");
  const std::string reference = Fixture(std::string("tiff/") + GetParam().reference + ".tif");
  const bool opaque = GetParam().opaque;
  const std::string alphaOff = opaque ? "-alpha off " : "";
  const std::optional<test::RgbaImage> magick =
      test::MagickDecode(reference, alphaOff + "-auto-orient -colorspace sRGB -background white -alpha remove");
  std::optional<test::RgbaImage> magickAlpha;
  if (!opaque) magickAlpha = test::MagickDecode(reference, "-auto-orient");
  ASSERT_TRUE(magick && (opaque || magickAlpha)) << "ImageMagick cannot read the reference of " << path;
  TTIFFImage tiff;
  tiff.LoadFromFile(path);
  ASSERT_EQ(tiff.Width(), magick->width);
  ASSERT_EQ(tiff.Height(), magick->height);
  Bitmap target(tiff.Width(), tiff.Height(), PixelFormat::pf24bit);
  FillRect(target, Bounds(0, 0, tiff.Width(), tiff.Height()), kColorWhite);
  tiff.Draw(target, Bounds(0, 0, tiff.Width(), tiff.Height()));
  int worst = 0, worstX = 0, worstY = 0, worstAlpha = 0;
  int64_t sum = 0;
  for (int y = 0; y < tiff.Height(); ++y)
    for (int x = 0; x < tiff.Width(); ++x) {
      const Color c = target.GetPixel(x, y);
      const uint8_t* m = magick->At(x, y);
      const int d = std::max({std::abs(ColorRed(c) - m[0]), std::abs(ColorGreen(c) - m[1]), std::abs(ColorBlue(c) - m[2])});
      sum += d;
      if (d > worst) worst = d, worstX = x, worstY = y;
      const int alpha = magickAlpha ? magickAlpha->At(x, y)[3] : 255;
      worstAlpha = std::max(worstAlpha, std::abs(tiff.Pixels().ScanLine(y)[4 * x + 3] - alpha));
    }
  EXPECT_LE(worst, 2) << "at (" << worstX << ", " << worstY << "), mean "
                      << static_cast<double>(sum) / (int64_t{tiff.Width()} * tiff.Height());
  EXPECT_LE(worstAlpha, 1);
}

constexpr MagickCase kMagickCases[] = {
    {"grey_alpha_8", "grey_alpha_8"},
    {"grey_alpha_16", "grey_alpha_16"},
    {"grey_assoc_alpha_8", "grey_assoc_alpha_8"},
    {"grey_assoc_alpha_16", "grey_assoc_alpha_16"},
    {"grey_alpha_8_tiles", "grey_alpha_8_tiles"},
    {"grey_alpha_16_tiles", "grey_alpha_16_tiles"},
    {"grey_alpha_8_planes", "grey_alpha_8"},
    {"grey50_alpha50_8", "grey50_alpha50_8"},
    {"grey50_alpha50_16", "grey50_alpha50_16"},
    {"palette", "palette"},
    {"fax_g4", "fax_g4"},
    {"fax_g3", "fax_g3"},
    {"orient_TopLeft", "orient_TopLeft"},
    {"orient_TopRight", "orient_TopRight"},
    {"orient_BottomRight", "orient_BottomRight"},
    {"orient_BottomLeft", "orient_BottomLeft"},
    {"orient_LeftTop", "orient_LeftTop"},
    {"orient_RightTop", "orient_RightTop"},
    {"orient_RightBottom", "orient_RightBottom"},
    {"orient_LeftBottom", "orient_LeftBottom"},
    {"orient_RightTop_tiles", "orient_RightTop_tiles"},
    {"cmyk_8", "cmyk_8"},
    {"cmyk_16", "cmyk_16"},
    {"cmyk_16_tiles", "cmyk_16_tiles"},
    {"cmyk_8_planes", "cmyk_8_planes"},
    {"cmyk_alpha_8", "cmyk_alpha_8"},
    {"cmyk_alpha_16", "cmyk_alpha_16"},
    {"cmyk_alpha_8_tiles", "cmyk_alpha_8_tiles"},
    {"cmyk_alpha_16_tiles", "cmyk_alpha_16_tiles"},
    {"cmyk_alpha_8_planes", "cmyk_alpha_8"},
    {"cmyk_unassoc_alpha_8", "cmyk_unassoc_alpha_8"},
    {"cmyk_unassoc_alpha_16", "cmyk_unassoc_alpha_16"},
    {"cmyk_assoc_alpha_8", "cmyk_unassoc_alpha_8"},
    {"cmyk_assoc_alpha_16", "cmyk_unassoc_alpha_16"},
    {"cmyk_alpha_extra_8", "cmyk_alpha_extra_8"},
    {"cmyk_extra_8", "cmyk_extra_8", true},
    {"cmyk_extra_16", "cmyk_extra_16", true},
    {"cmyk_extra_8_tiles", "cmyk_extra_8_tiles", true},
    {"cmyk_extra_16_tiles", "cmyk_extra_16_tiles", true},
    {"cmyk_extra_8_planes", "cmyk_extra_8_planes", true},
    {"cmyk_extra_8_planes_tiles", "cmyk_extra_8_planes_tiles", true},
    {"cmyk_extra_16_planes", "cmyk_extra_16_planes", true},
    {"cmyk_untagged_extra_16", "cmyk_untagged_extra_16", true},
    {"cmyk_two_extra_16", "cmyk_two_extra_16", true},
};

INSTANTIATE_TEST_SUITE_P(Files, TiffAsMagickShowsIt, ::testing::ValuesIn(kMagickCases),
                         [](const ::testing::TestParamInfo<MagickCase>& info) { return std::string(info.param.file); });

// The 2 x 1 grey-50 % picture at 50 % alpha of the report (ImageMagick shows 190 over white, as
// for its RGB twin), at 8 and 16 bits: alpha kept and grey premultiplied by it.
TEST(TIFFImage, GreyWithUnassociatedAlphaIsNotTooLight) {
  for (const char* file : {"grey50_alpha50_8", "grey50_alpha50_16"}) {
    SCOPED_TRACE(file);
    TTIFFImage tiff;
    tiff.LoadFromFile(Fixture(std::string("tiff/") + file + ".tif"));
    ASSERT_EQ(tiff.Width(), 2);
    EXPECT_TRUE(tiff.HasAlpha());
    const uint8_t* p = tiff.Pixels().ScanLine(0);
    EXPECT_NEAR(p[3], 128, 1);
    EXPECT_NEAR(p[0], 64, 1);
    Bitmap white(2, 1, PixelFormat::pf24bit);
    FillRect(white, Bounds(0, 0, 2, 1), kColorWhite);
    tiff.Draw(white, Bounds(0, 0, 2, 1));
    EXPECT_NEAR(ColorRed(white.GetPixel(1, 0)), 190, 2);
  }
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
