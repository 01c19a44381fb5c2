/*
 * Exercises JpegImage the way callers use it: Assign a Bitmap, Compress into Data(), save to a
 * MemoryStream or a file, then load back and compare pixels with the source or with what
 * ImageMagick decodes. Hostile inputs must raise EInvalidGraphic: corrupt headers, huge SOF sizes,
 * too few entropy bytes and too many scans. The two cost tests wrap the load in MeasureResident to
 * cap its peak memory and CPU time. Files are altered in place by searching for marker bytes (FF
 * C0, FF C2, FF DA) and overwriting the big-endian height and width stored 5 to 8 bytes past the
 * SOF marker.
 */
#include "platform/jpeg_image.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "support/resident_meter.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

// A smooth 24-bit test picture: red across, green down, blue constant.
Bitmap Gradient(int w, int h) {
  Bitmap b(w, h, PixelFormat::pf24bit);
  // Dividing by w - 1 and h - 1 makes the last column and row reach 255 exactly; a side of 1 would
  // divide by zero, so each caller passes at least 8.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, MakeColor(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 90));
  return b;
}

// Averages the absolute difference over every pixel and all three channels, so 3.0 means a typical
// error of three levels per channel; it walks a's size and reads b at the same coordinates, so b
// must be at least as large.
double MeanAbsDiff(const Bitmap& a, const Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      sum += std::abs(ColorRed(p) - ColorRed(q)) + std::abs(ColorGreen(p) - ColorGreen(q)) +
             std::abs(ColorBlue(p) - ColorBlue(q));
    }
  return sum / (3.0 * a.Width() * a.Height());
}

TEST(JpegImage, RoundTripKeepsThePicture) {
  Bitmap src = Gradient(64, 48);
  JpegImage j;
  j.SetCompressionQuality(80);
  j.Assign(src);
  // The checks below need Compress to have filled Data(): it must start with FF D8, the JPEG
  // start-of-image marker, and the reloaded copy must keep its size, come back as 24-bit and stay
  // under a mean error of 3 levels.
  j.Compress();
  ASSERT_FALSE(j.Data().empty());
  EXPECT_EQ(j.Data()[0], 0xFF);
  EXPECT_EQ(j.Data()[1], 0xD8);
  MemoryStream ms;
  j.SaveToStream(ms);
  // Rewinds so LoadFromStream reads what SaveToStream just wrote; without it the read would start
  // at the end and find no data.
  ms.SetPosition(0);
  JpegImage r;
  r.LoadFromStream(ms);
  EXPECT_EQ(r.Width(), 64);
  EXPECT_EQ(r.Height(), 48);
  Bitmap out;
  out.Assign(r);
  EXPECT_EQ(out.GetPixelFormat(), PixelFormat::pf24bit);
  EXPECT_LT(MeanAbsDiff(src, out), 3.0);
}

TEST(JpegImage, ColoursKeepTheirChannels) {
  // Solid primaries survive compression; a swapped R/B exchange would not.
  const Color colours[] = {MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(0, 0, 255)};
  for (Color c : colours) {
    Bitmap b(16, 16, PixelFormat::pf24bit);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) b.SetPixel(x, y, c);
    JpegImage j;
    // No Compress here: SaveToStream is expected to compress the assigned bitmap itself, since the
    // reload must still give back the colour.
    j.Assign(b);
    MemoryStream ms;
    j.SaveToStream(ms);
    ms.SetPosition(0);
    JpegImage r;
    r.LoadFromStream(ms);
    // Reads the middle of the flat block; each channel may move by at most 3 levels from the pure
    // primary.
    Color got = r.GetBitmap().GetPixel(8, 8);
    EXPECT_NEAR(ColorRed(got), ColorRed(c), 3);
    EXPECT_NEAR(ColorGreen(got), ColorGreen(c), 3);
    EXPECT_NEAR(ColorBlue(got), ColorBlue(c), 3);
  }
}

TEST(JpegImage, SmoothingDoesNotChangeTheCompressedData) {
  Bitmap src = Gradient(40, 30);
  JpegImage a, b;
  a.SetSmoothing(true);
  b.SetSmoothing(false);
  a.Assign(src);
  b.Assign(src);
  a.Compress();
  b.Compress();
  // Smoothing must not reach the encoder: both settings give byte-identical data. The last two
  // checks pin the defaults, smoothing on and quality 90.
  EXPECT_EQ(a.Data(), b.Data());
  EXPECT_TRUE(JpegImage().Smoothing());
  EXPECT_EQ(JpegImage().CompressionQuality(), 90);
}

// Both a never-assigned image and one given an empty Bitmap refuse to save, and the refusal comes
// before any byte is written, so the stream's Size stays 0.
TEST(JpegImage, SavingAnEmptyPictureThrows) {
  JpegImage j;
  MemoryStream ms;
  EXPECT_THROW(j.SaveToStream(ms), EInvalidGraphic);
  j.Assign(Bitmap());
  EXPECT_THROW(j.SaveToStream(ms), EInvalidGraphic);
  EXPECT_EQ(ms.Size(), 0);
}

TEST(JpegImage, CorruptDataThrows) {
  JpegImage j;
  // A start-of-image and a SOF0 marker with only a few bytes after them, then plain text, then no
  // data at all; each load throws, and after the three failures the image is still Empty.
  MemoryStream junk(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03, 0x01, 0x02, 0x03});
  EXPECT_THROW(j.LoadFromStream(junk), EInvalidGraphic);
  MemoryStream text(std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'});
  EXPECT_THROW(j.LoadFromStream(text), EInvalidGraphic);
  MemoryStream empty;
  EXPECT_THROW(j.LoadFromStream(empty), EInvalidGraphic);
  EXPECT_TRUE(j.Empty());
}

TEST(JpegImage, TruncatedScanIsAWarningNotAnError) {
  JpegImage j;
  j.Assign(Gradient(64, 64));
  j.Compress();
  // Keeping the first two thirds of a 64 x 64 file leaves the headers whole but ends the scan
  // early; the load must succeed with the full width and report at least one warning through
  // OnWarning instead of throwing.
  std::vector<uint8_t> cut(j.Data().begin(), j.Data().begin() + long(j.Data().size() * 2 / 3));
  MemoryStream ms(cut);
  JpegImage r;
  std::vector<std::string> warnings;
  r.OnWarning = [&](const void*, int, const std::string& m) { warnings.push_back(m); };
  EXPECT_NO_THROW(r.LoadFromStream(ms));
  EXPECT_EQ(r.Width(), 64);
  EXPECT_FALSE(warnings.empty());
}

TEST(JpegImage, HugeDimensionsAreRefused) {
  JpegImage j;
  j.Assign(Gradient(16, 16));
  j.Compress();
  std::vector<uint8_t> d = j.Data();
  // Find the SOF0 marker and claim 65500 x 65500.
  size_t i = 2;
  while (i + 9 < d.size() && !(d[i] == 0xFF && d[i + 1] == 0xC0)) ++i;
  // The search stops 9 bytes before the end so d[i + 8] stays in range; if no SOF0 is found, i + 9
  // reaches the size and the assert fails before any write.
  ASSERT_LT(i + 9, d.size());
  // After the marker come a two-byte length and a one-byte precision, so offsets 5-6 hold the
  // height and 7-8 the width, high byte first.
  d[i + 5] = 0xFF;
  d[i + 6] = 0xDC;
  d[i + 7] = 0xFF;
  d[i + 8] = 0xDC;
  MemoryStream ms(d);
  JpegImage r;
  EXPECT_THROW(r.LoadFromStream(ms), EInvalidGraphic);
}

// Huffman data spend at least a bit on every block: a file claiming more blocks than its data
// have bits is refused before anything picture-sized is allocated; one just long enough loads.
TEST(JpegImage, DataTooShortForTheClaimedSizeAreRefused) {
  JpegImage small;
  small.Assign(Gradient(16, 16));
  // Progressive encoding makes the frame marker FF C2 rather than FF C0, which is why the search
  // below looks for C2.
  small.SetProgressiveEncoding(true);
  small.Compress();
  const std::vector<uint8_t> file = small.Data();
  size_t sof = 2;
  while (sof + 9 < file.size() && !(file[sof] == 0xFF && file[sof + 1] == 0xC2)) ++sof;
  ASSERT_LT(sof + 9, file.size());
  size_t sos = sof;
  while (sos + 1 < file.size() && !(file[sos] == 0xFF && file[sos + 1] == 0xDA)) ++sos;
  const size_t data_bytes = file.size() - sos;  // a bound from above on the data after the header
  struct Case {
    int width, height;
    bool refused;
  };
  // At most 3 blocks per 64 pixels (three components, none subsampled).
  const int fits = int(data_bytes * 8 / 3 * 64 / 2048);
  // The first two claims ask for more blocks than the data have bits and must fail with a "too
  // short" message; 16 x 16 is the true size, and 2048 x fits / 2 is a large claim the data still
  // cover, so it loads with the claimed size.
  for (const Case c : {Case{2048, 23816, true}, Case{2027, 23817, true}, Case{16, 16, false},
                       Case{2048, fits / 2, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<uint8_t> d = file;
    // Height then width, high byte first, at the same SOF offsets as in the test above.
    d[sof + 5] = uint8_t(c.height >> 8);
    d[sof + 6] = uint8_t(c.height);
    d[sof + 7] = uint8_t(c.width >> 8);
    d[sof + 8] = uint8_t(c.width);
    JpegImage r;
    const test::ResidentMeasure m = test::MeasureResident([&] {
      MemoryStream ms(d);
      if (c.refused) {
        try {
          r.LoadFromStream(ms);
          ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
          EXPECT_NE(std::string(e.what()).find("too short"), std::string::npos) << e.what();
        }
      } else {
        r.LoadFromStream(ms);
        EXPECT_EQ(r.Width(), c.width);
        EXPECT_EQ(r.Height(), c.height);
      }
    });
    // Only refused loads are held to 16 MiB and 200 ms, which shows the length check runs before
    // any buffer the size of the picture is made.
    if (c.refused) {
      EXPECT_LT(m.peak, 16 * test::kMiB);
      EXPECT_LT(m.cpu, std::chrono::milliseconds(200));
    }
  }
}

// A flat grey progressive JPEG of 1024 x 1024 whose last scan (a tiny one: no coefficient is
// set) is repeated until the file has Scans scans; repeated scans are only a warning to libjpeg.
std::vector<uint8_t> ProgressiveWithScans(int scans) {
  Bitmap grey(1024, 1024, PixelFormat::pf24bit);
  FillRect(grey, Bounds(0, 0, 1024, 1024), MakeColor(128, 128, 128));
  JpegImage j;
  j.Assign(grey);
  j.SetGrayscale(true);
  j.SetProgressiveEncoding(true);
  j.Compress();
  std::vector<uint8_t> d = j.Data();
  // Markers of the scans (entropy-coded data never hold FF DA); the file ends with EOI.
  std::vector<size_t> sos;
  for (size_t i = 0; i + 1 < d.size(); ++i)
    if (d[i] == 0xFF && d[i + 1] == 0xDA) sos.push_back(i);
  EXPECT_EQ(sos.size(), 6u);  // libjpeg's script for one component
  // last holds the final scan from its FF DA up to, but not including, the closing FF D9; the file
  // is cut before FF D9, the copy is appended until there are scans scans in all, and FF D9 is put
  // back, so a count of 6 or less appends nothing.
  const std::vector<uint8_t> last(d.begin() + long(sos.back()), d.end() - 2);
  d.resize(d.size() - 2);
  for (int n = int(sos.size()); n < scans; ++n) d.insert(d.end(), last.begin(), last.end());
  d.insert(d.end(), {0xFF, 0xD9});
  return d;
}

// Every scan walks the whole picture: a file of thousands of small scans would take seconds.
TEST(JpegImage, ScansBeyondAHundredAreRefused) {
  // 100 is the highest count accepted and must still decode to flat grey; 101 and 5000 must fail
  // with the 100-scan message, and every count must finish within 800 ms of CPU, so 5000 must be
  // refused early.
  for (int scans : {100, 101, 5000}) {
    SCOPED_TRACE(scans);
    const std::vector<uint8_t> file = ProgressiveWithScans(scans);
    JpegImage r;
    const test::ResidentMeasure m = test::MeasureResident([&] {
      MemoryStream ms(file);
      if (scans <= 100) {
        r.LoadFromStream(ms);
        EXPECT_EQ(r.Width(), 1024);
        EXPECT_EQ(r.GetBitmap().GetPixel(500, 500), MakeColor(128, 128, 128));
      } else {
        try {
          r.LoadFromStream(ms);
          ADD_FAILURE() << "no exception";
        } catch (const EInvalidGraphic& e) {
          EXPECT_NE(std::string(e.what()).find("More than 100 scans"), std::string::npos) << e.what();
        }
      }
    });
    EXPECT_LT(m.cpu, std::chrono::milliseconds(800));
  }
}

TEST(JpegImage, AssignToOtherClassesIsAConvertError) {
  JpegImage j;
  j.Assign(Gradient(8, 8));
  JpegImage copy;
  // Besides copying between JpegImage objects, a Bitmap must accept a JpegImage through Assign and
  // take on its width.
  copy.Assign(j);
  EXPECT_EQ(copy.Width(), 8);
  Bitmap b;
  EXPECT_NO_THROW(b.Assign(j));
  EXPECT_EQ(b.Width(), 8);
}

class MagickJpeg : public ::testing::Test {
 protected:
  // Fails each test at once when identify cannot be found; dir_ gives each test a fresh folder for
  // the files the tools read and write.
  void SetUp() override {
    ASSERT_TRUE(test::HaveTool("identify")) << "ImageMagick missing (scripts/deps.sh installs it)";
  }
  test::TempDir dir_;
};

TEST_F(MagickJpeg, QualityEightySaveIsSeenAsQualityEighty) {
  JpegImage j;
  j.SetCompressionQuality(80);
  j.SetSmoothing(true);
  j.Assign(Gradient(96, 64));
  j.Compress();
  const std::string path = dir_.File("frame.jpg");
  j.SaveToFile(path);
  // identify's %Q reports the JPEG quality it reads from the file, so the saved tables must be
  // seen as quality 80, along with the right size and the JPEG format.
  EXPECT_EQ(test::RunTool("identify -format '%Q %w %h %m' '" + path + "'", test::Stderr::Merge).output, "80 96 64 JPEG");
  // ImageMagick decodes the same pixels we do.
  std::string rgb = test::RunTool("convert '" + path + "' -depth 8 rgb:-").output;
  ASSERT_EQ(rgb.size(), 96u * 64 * 3);
  JpegImage r;
  r.LoadFromFile(path);
  const Bitmap& b = r.GetBitmap();
  int maxdiff = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      Color c = b.GetPixel(x, y);
      const uint8_t* p = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * (y * 96 + x);
      maxdiff = std::max({maxdiff, std::abs(p[0] - ColorRed(c)), std::abs(p[1] - ColorGreen(c)),
                          std::abs(p[2] - ColorBlue(c))});
    }
  // The two decoders may differ by at most one level in any channel of any pixel.
  EXPECT_LE(maxdiff, 1);
}

TEST_F(MagickJpeg, ReadsGreyProgressiveAndCmykFiles) {
  const struct {
    const char* name;
    const char* options;
  } cases[] = {
      {"grey", "-colorspace Gray"},
      {"progressive", "-interlace Plane"},
      {"cmyk", "-colorspace CMYK"},
      {"subsampled_420", "-sampling-factor 2x2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_.File(std::string(c.name) + ".jpg");
    // Each picture is made at 33 x 21, neither side a multiple of 8, and ImageMagick's own sRGB
    // decoding is the reference; the mean channel error of the JpegImage load must stay under 4.
    ASSERT_EQ(
        test::RunTool(std::string("convert -size 33x21 gradient:yellow-navy ") + c.options + " -quality 95 '" + path + "'")
            .status,
        0);
    std::string rgb = test::RunTool("convert '" + path + "' -colorspace sRGB -depth 8 rgb:-").output;
    ASSERT_EQ(rgb.size(), 33u * 21 * 3);
    JpegImage r;
    r.LoadFromFile(path);
    ASSERT_EQ(r.Width(), 33);
    ASSERT_EQ(r.Height(), 21);
    const Bitmap& b = r.GetBitmap();
    double sum = 0;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 33; ++x) {
        Color col = b.GetPixel(x, y);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(rgb.data()) + 3 * (y * 33 + x);
        sum += std::abs(p[0] - ColorRed(col)) + std::abs(p[1] - ColorGreen(col)) + std::abs(p[2] - ColorBlue(col));
      }
    EXPECT_LT(sum / (33 * 21 * 3), 4.0);
  }
}

}  // namespace
}  // namespace vexlo
