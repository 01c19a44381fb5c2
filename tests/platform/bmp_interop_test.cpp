// BMP files checked against ImageMagick in both directions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

// Pixels as ImageMagick decodes them: R, G, B bytes, top row first.
std::vector<uint8_t> MagickRgb(const std::string& path) {
  // Asks ImageMagick for raw 8-bit RGB on standard output with alpha dropped, so each pixel is
  // three bytes, rows top first, with no header or row padding.
  std::string out = test::RunTool("convert '" + path + "' -alpha off -depth 8 rgb:-").output;
  return std::vector<uint8_t>(out.begin(), out.end());
}

// Walks rows from y = 0 downward in the same order as MagickRgb, so the two vectors compare index
// by index; a 37 x 11 picture gives 1221 bytes.
std::vector<uint8_t> OurRgb(const Bitmap& b) {
  std::vector<uint8_t> v;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      Color c = b.GetPixel(x, y);
      v.push_back(ColorRed(c));
      v.push_back(ColorGreen(c));
      v.push_back(ColorBlue(c));
    }
  return v;
}

// Largest difference of any channel; the sizes must match.
int MaxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // 256 exceeds any real channel difference (at most 255), so a size mismatch fails every
  // tolerance used here.
  if (a.size() != b.size()) return 256;
  int m = 0;
  for (size_t i = 0; i < a.size(); ++i) m = std::max(m, std::abs(int(a[i]) - int(b[i])));
  return m;
}

// Turns an uncompressed bottom-up BMP with a 40-byte or larger info header
// into the top-down equivalent (negative height, rows reversed).
std::vector<uint8_t> MakeTopDown(const std::vector<uint8_t>& f) {
  // Reads a little-endian 32-bit field at byte offset o.
  auto u32 = [&](size_t o) { return uint32_t(f[o]) | f[o + 1] << 8 | f[o + 2] << 16 | uint32_t(f[o + 3]) << 24; };
  const uint32_t off = u32(10);
  const int32_t w = int32_t(u32(18)), h = int32_t(u32(22));
  const int bpp = f[28] | f[29] << 8;
  // Rows are padded to whole 32-bit words: width 37 at 24 bits gives (888 + 31) / 32 = 28 words,
  // 112 bytes for 111 bytes of pixels.
  const size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
  std::vector<uint8_t> out = f;
  // A negative height marks rows stored top first; the pixel offset and the row padding stay as
  // they were.
  const int32_t nh = -h;
  std::memcpy(&out[22], &nh, 4);
  // Output row r takes input row h - 1 - r, so for h = 11 the first stored row is input row 10; a
  // fixed stride is why the input must be uncompressed.
  for (int r = 0; r < h; ++r)
    std::memcpy(&out[off + r * stride], &f[off + (h - 1 - r) * stride], stride);
  return out;
}

class MagickBmp : public ::testing::Test {
 protected:
  // A failed assertion in SetUp fails the test instead of skipping it, so a missing tool shows up.
  void SetUp() override {
    ASSERT_TRUE(test::HaveTool("convert")) << "ImageMagick missing (scripts/deps.sh installs it)";
  }
  // A fresh temporary directory for each test; every file is named through File().
  test::TempDir dir_;
};

struct MagickCase {
  const char* name;
  const char* options;  // convert options before the output
  const char* output;   // format prefix
  PixelFormat expected;
  int tolerance;        // channel difference allowed (bit-replication vs. scaling)
  // False for the RLE case, because MakeTopDown needs uncompressed rows, and for the BMP2 case,
  // because it needs a 40-byte or larger info header.
  bool top_down_variant;
};

TEST_F(MagickBmp, ReadsFilesImageMagickWrote) {
  const MagickCase cases[] = {
      {"bmp3_1bit", "-colors 2 -compress none", "BMP3", PixelFormat::pf1bit, 0, true},
      {"bmp3_4bit", "-colors 12 -compress none", "BMP3", PixelFormat::pf4bit, 0, true},
      {"bmp3_8bit", "-colors 200 -compress none", "BMP3", PixelFormat::pf8bit, 0, true},
      {"bmp3_8bit_rle", "-colors 200 -compress rle", "BMP3", PixelFormat::pf8bit, 0, false},
      {"bmp3_24bit", "-type truecolor", "BMP3", PixelFormat::pf24bit, 0, true},
      {"bmp3_32bit", "-alpha set -channel A -fx i/w +channel -define bmp3:alpha=true", "BMP3",
       PixelFormat::pf32bit, 0, true},
      {"bmp5_32bit_bitfields", "-alpha set -channel A -fx i/w +channel", "BMP", PixelFormat::pf32bit, 0, true},
      {"bmp5_16bit_555", "-define bmp:subtype=RGB555", "BMP", PixelFormat::pf15bit, 1, true},
      {"bmp2_core_24bit", "-type truecolor", "BMP2", PixelFormat::pf24bit, 0, false},
      {"bmp5_16bit_565", "-define bmp:subtype=RGB565", "BMP", PixelFormat::pf16bit, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File(std::string(c.name) + ".bmp");
    // The fixed seed makes the plasma picture reproducible, and a width of 37 leaves padding at
    // the end of each row at every depth tried.
    ASSERT_EQ(test::RunTool(std::string("convert -seed 7 -size 37x11 plasma: ") + c.options + " " + c.output +
                            ":'" + path + "'")
                  .status,
              0);
    const std::vector<uint8_t> want = MagickRgb(path);
    ASSERT_EQ(want.size(), 37u * 11 * 3);

    Bitmap b;
    b.LoadFromFile(path);
    EXPECT_EQ(b.Width(), 37);
    EXPECT_EQ(b.Height(), 11);
    EXPECT_EQ(b.GetPixelFormat(), c.expected);
    EXPECT_LE(MaxDiff(OurRgb(b), want), c.tolerance);

    if (c.top_down_variant) {
      const std::string td = dir_.File(std::string(c.name) + "_topdown.bmp");
      test::WriteBytes(td, MakeTopDown(test::ReadBytes(path)));
      // Confirms that the flipped file decodes the same in ImageMagick, so a mismatch below points
      // to our reader and not to MakeTopDown.
      EXPECT_EQ(MagickRgb(td), want) << "ImageMagick reads the flipped file differently";
      Bitmap t;
      t.LoadFromFile(td);
      EXPECT_EQ(t.GetPixelFormat(), c.expected);
      EXPECT_LE(MaxDiff(OurRgb(t), want), c.tolerance);
    }
  }
}

Bitmap RandomBitmap(int w, int h, PixelFormat pf, uint32_t seed) {
  std::mt19937 rng(seed);
  Bitmap b(w, h, pf);
  if (IsIndexed(pf)) {
    std::vector<RGBQuad> pal;
    // A full palette, so every random index byte names an entry.
    for (int i = 0; i < MaxPaletteSize(pf); ++i)
      pal.push_back(MakeQuad(uint8_t(rng()), uint8_t(rng()), uint8_t(rng())));
    b.SetPalette(pal);
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.ScanLine(y);
    // Every byte of RowBytes is random, padding included, so the writer has to handle whatever
    // bits lie in unused positions.
    for (int64_t i = 0; i < b.RowBytes(); ++i) row[i] = uint8_t(rng());
  }
  return b;
}

TEST_F(MagickBmp, FilesWrittenHereReadBackByImageMagick) {
  const struct {
    PixelFormat pf;
    int bits;
  } cases[] = {{PixelFormat::pf1bit, 1},   {PixelFormat::pf4bit, 4},   {PixelFormat::pf8bit, 8},
               {PixelFormat::pf15bit, 16}, {PixelFormat::pf16bit, 16}, {PixelFormat::pf24bit, 24},
               {PixelFormat::pf32bit, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    // A distinct seed for each format, reported when the comparison fails.
    const uint32_t seed = 100 + uint32_t(c.pf);
    Bitmap b = RandomBitmap(29, 13, c.pf, seed);
    if (c.pf == PixelFormat::pf32bit)  // a fourth byte of 0: no alpha for readers to guess at
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[4 * x + 3] = 0;
    const std::string path = dir_.File("ours_" + std::to_string(int(c.pf)) + ".bmp");
    b.SaveToFile(path);
    // identify must report exactly the width and height written, with anything it prints on
    // standard error merged into the output.
    EXPECT_EQ(test::RunTool("identify -format '%w %h' '" + path + "'", test::Stderr::Merge).output, "29 13");
    // Tolerance 1 for 5/6-bit channels: bit replication here, scaling there.
    const int tol = (c.pf == PixelFormat::pf15bit || c.pf == PixelFormat::pf16bit) ? 1 : 0;
    EXPECT_LE(MaxDiff(MagickRgb(path), OurRgb(b)), tol) << "seed " << seed;
    // And back through our reader, byte for byte.
    Bitmap r;
    r.LoadFromFile(path);
    EXPECT_EQ(r.GetPixelFormat(), c.pf);
    // Our own reader has to return exactly the colours saved, with no tolerance.
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) ASSERT_EQ(r.GetPixel(x, y), b.GetPixel(x, y)) << x << "," << y;
  }
}

TEST_F(MagickBmp, CompareAgainstAReferenceWritesZeroDifferentPixels) {
  Bitmap b = RandomBitmap(64, 48, PixelFormat::pf24bit, 5);
  const std::string ours = dir_.File("frame.bmp");
  b.SaveToFile(ours);
  const std::string ppm = dir_.File("frame.ppm");
  {
    MemoryStream ms;
    // A binary PPM header (P6) for 64 x 48 with a maximum value of 255; OurRgb then supplies the
    // pixels in the top-first order that PPM expects.
    std::string head = "P6\n64 48\n255\n";
    ms.WriteBuffer(head.data(), int64_t(head.size()));
    auto rgb = OurRgb(b);
    ms.WriteBuffer(rgb.data(), int64_t(rgb.size()));
    ms.SaveToFile(ppm);
  }
  // compare prints the count on standard error.
  std::string out = test::RunTool("compare -metric AE '" + ours + "' '" + ppm + "' null:", test::Stderr::Merge).output;
  // The AE metric counts differing pixels, so both files must decode to identical colours.
  EXPECT_EQ(out, "0");
}

}  // namespace
}  // namespace vexlo
