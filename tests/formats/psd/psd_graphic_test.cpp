// TQXPSDGraphic as a picture class: the signature check, progress, input read in small
// pieces, assignment, the registry.
#include "formats/psd/psd_graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"
#include "psd_fixtures.h"
#include "support/file_io.h"
#include "support/read_calls.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

// Reads a whole fixture file into memory.
std::vector<uint8_t> Fixture(const std::string& name) { return test::ReadBytes(test::PsdFixture(name)); }

TEST(PSDGraphic, CanLoadStreamChecksSignatureAndVersionAndKeepsThePosition) {
  struct Case {
    const char* file;
    bool can_load;
  };
  const Case cases[] = {{"gen/rgb8_raw.psd", true},
                        {"faults/lowercase_signature.psd", true},
                        {"faults/version_2.psd", false},
                        {"faults/truncated_header.psd", false}};
  for (const Case& c : cases) {
    // Two bytes of junk come before each file and the stream starts at 2, so the check must read
    // from the current position and then go back to it.
    std::vector<uint8_t> data = {0xAA, 0xBB};
    const auto file = Fixture(c.file);
    data.insert(data.end(), file.begin(), file.end());
    MemoryStream ms(data);
    ms.SetPosition(2);
    TQXPSDGraphic psd;
    EXPECT_EQ(psd.CanLoadStream(ms), c.can_load) << c.file;
    // The position is restored whether the check succeeds or fails.
    EXPECT_EQ(ms.Position(), 2) << c.file;
  }
  // Exactly 26 bytes is not enough.
  auto header = Fixture("gen/rgb8_raw.psd");
  // RawRgbFile below shows the header is 26 bytes (signature 4, version 2, reserved 6, channels 2,
  // height 4, width 4, depth 2, mode 2); those bytes alone are still rejected.
  header.resize(26);
  MemoryStream ms(header);
  EXPECT_FALSE(TQXPSDGraphic().CanLoadStream(ms));
  EXPECT_TRUE(TQXPSDGraphic().CanLoadFile(test::PsdFixture("gen/grey8_raw.psd")));
  // The lower-case signature passes CanLoadStream but not ReadImageInfo.
  MemoryStream lower(Fixture("faults/lowercase_signature.psd"));
  EXPECT_FALSE(TQXPSDGraphic().ReadImageInfo(lower, 0));
}

TEST(PSDGraphic, LoadsFromAnyStreamPosition) {
  // 13 filler bytes come before the file, and BasePosition must record 13 as where it starts.
  std::vector<uint8_t> data(13, 0x55);
  const auto file = Fixture("gen/cmyk8_rle.psd");
  data.insert(data.end(), file.begin(), file.end());
  MemoryStream ms(data);
  ms.SetPosition(13);
  TQXPSDGraphic at_offset, plain;
  at_offset.LoadFromStream(ms);
  EXPECT_EQ(at_offset.BasePosition, 13);
  plain.LoadFromFile(test::PsdFixture("gen/cmyk8_rle.psd"));
  EXPECT_EQ(test::MaxDifference(test::BitmapRgba(at_offset), test::BitmapRgba(plain), true), 0);
}

// Gives at most Piece bytes per read.
class TrickleStream : public MemoryStream {
 public:
  TrickleStream(std::vector<uint8_t> data, int piece) : MemoryStream(std::move(data)), piece_(piece) {}
  // Returns at most piece_ bytes per call, so the reader has to loop over short reads.
  int64_t Read(void* buffer, int64_t count) override {
    return MemoryStream::Read(buffer, std::min<int64_t>(count, piece_));
  }

 private:
  int piece_;
};

TEST(PSDGraphic, SameResultWhateverTheReadSizes) {
  for (const char* name : {"gen/rgb16_rle.psd", "gen/indexed8_raw.psd", "gen/lab8_rle.psd"}) {
    TQXPSDGraphic whole;
    whole.LoadFromFile(test::PsdFixture(name));
    // Pieces of 1, 3 and 7 bytes split multi-byte fields across separate reads.
    for (int piece : {1, 3, 7}) {
      TrickleStream ts(Fixture(name), piece);
      TQXPSDGraphic pieces;
      pieces.LoadFromStream(ts);
      EXPECT_EQ(test::MaxDifference(test::BitmapRgba(pieces), test::BitmapRgba(whole), true), 0) << name << piece;
    }
  }
}

// A raw 8-bit RGB file of Width x Height with empty sections; pixel (x, y) is
// (x, y, x + y) modulo 256.
std::vector<uint8_t> RawRgbFile(int width, int height) {
  // Signature, version 1, six reserved zero bytes, then a 16-bit channel count of 3.
  std::vector<uint8_t> d = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 3};
  // Height goes before width, each as big-endian 32 bits.
  for (int v : {height, width})
    for (int shift : {24, 16, 8, 0}) d.push_back(uint8_t(v >> shift));
  // Depth 8 and colour mode 3, each as 16 bits.
  d.insert(d.end(), {0, 8, 0, 3});
  // Three zero 4-byte section lengths (12 bytes) plus a 2-byte compression of 0 make 14.
  d.insert(d.end(), 14, 0);  // three empty sections, raw data
  // Planar order: every red row first, then green, then blue.
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) d.push_back(uint8_t(c == 0 ? x : c == 1 ? y : x + y));
  return d;
}

// The channels lie far apart in the file; each reads ahead on its own, so the rows taken
// channel by channel do not cost a read each.
TEST(PSDGraphic, PlanarChannelsReadInFewSystemCalls) {
  // ReadSystemCalls returns a negative value where read counts cannot be taken, so the test is
  // skipped.
  if (test::ReadSystemCalls() < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
  test::TempDir dir("psd_reads_");
  const std::string path = dir.File("planes.psd");
  test::WriteBytes(path, RawRgbFile(600, 400));
  TQXPSDGraphic psd;
  const int64_t before = test::ReadSystemCalls();
  psd.LoadFromFile(path);
  const int64_t calls = test::ReadSystemCalls() - before;
  // Worked: 599 % 256 = 87, 399 % 256 = 143 and 998 % 256 = 230.
  EXPECT_EQ(psd.GetPixel(599, 399), MakeColor(599 % 256, 399 % 256, 998 % 256));
  EXPECT_EQ(psd.GetPixel(17, 3), MakeColor(17, 3, 20));
  // Reading one call per row per channel would take 1200 calls.
  EXPECT_LT(calls, 40);  // 3 x 400 rows
}

struct Event {
  ProgressStage stage;
  int percent;
  Rect rect;
  std::string text;
};

std::vector<Event> LoadWithProgress(TQXPSDGraphic& psd, Stream& stream) {
  std::vector<Event> events;
  // Records every progress call; the bool argument is ignored.
  psd.OnProgress = [&](const void*, ProgressStage stage, int percent, bool, const Rect& rect, const std::string& text) {
    events.push_back({stage, percent, rect, text});
  };
  // Errors are swallowed so the events gathered up to the failure can still be checked.
  try {
    psd.LoadFromStream(stream);
  } catch (const Exception&) {
  }
  return events;
}

TEST(PSDGraphic, ProgressPreparesThenTransfersRowByRow) {
  MemoryStream ms(Fixture("gen/rgb8_raw.psd"));
  TQXPSDGraphic psd;
  const auto events = LoadWithProgress(psd, ms);
  // A Starting/Ending pair for preparing, another for transferring, and 11 Running events, one per
  // row of the 11-row picture.
  ASSERT_EQ(events.size(), 2u + 2u + 11u);
  EXPECT_EQ(events[0].stage, ProgressStage::Starting);
  EXPECT_EQ(events[0].text, "Preparing...");
  EXPECT_EQ(events[0].rect, Bounds(0, 0, 37, 1));
  EXPECT_EQ(events[1].stage, ProgressStage::Ending);
  EXPECT_EQ(events[2].stage, ProgressStage::Starting);
  EXPECT_EQ(events[2].text, "Transfering...");
  for (int y = 0; y < 11; ++y) {
    EXPECT_EQ(events[size_t(3 + y)].stage, ProgressStage::Running);
    // Rounded to the nearest percent: y=5 gives (500+5)/11 = 45, and y=10 gives 91.
    EXPECT_EQ(events[size_t(3 + y)].percent, (y * 100 + 5) / 11) << y;
    EXPECT_EQ(events[size_t(3 + y)].rect, Bounds(0, y, 37, 1));
  }
  EXPECT_EQ(events.back().stage, ProgressStage::Ending);
  EXPECT_EQ(events.back().percent, 100);
}

TEST(PSDGraphic, AnErrorEndsTheOpenProgressStage) {
  MemoryStream ms(Fixture("faults/truncated_raw_data.psd"));
  TQXPSDGraphic psd;
  const auto events = LoadWithProgress(psd, ms);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().stage, ProgressStage::Ending);
  int open = 0;
  // Starting adds one and Ending takes one away, so 0 means every stage opened before the error
  // was also closed.
  for (const Event& e : events) open += e.stage == ProgressStage::Starting ? 1 : e.stage == ProgressStage::Ending ? -1 : 0;
  EXPECT_EQ(open, 0);
}

TEST(PSDGraphic, AssignCopiesTheImagePropertiesAndPixels) {
  TQXPSDGraphic source;
  source.LoadFromFile(test::PsdFixture("gen/lab16_raw.psd"));
  TQXPSDGraphic copy;
  // Assign must carry over the image properties as well as the pixels.
  copy.Assign(source);
  EXPECT_EQ(copy.ImageProperties.ColorScheme, PixelScheme::CIELab);
  EXPECT_EQ(copy.ImageProperties.BitsPerSample, 16);
  EXPECT_EQ(test::MaxDifference(test::BitmapRgba(copy), test::BitmapRgba(source), true), 0);
  Bitmap plain;
  // A plain Bitmap can also take its pixels from a TQXPSDGraphic.
  plain.Assign(source);
  EXPECT_EQ(plain.Width(), 37);
}

TEST(PSDGraphic, RegisteredForPsdAndPdd) {
  // The extension lookup ignores case: "psd" and "PDD" give the same description, and a .PDD file
  // loads through the PSD class.
  RegisterPSDFormat();
  PictureRegistry& r = PictureRegistry::Instance();
  EXPECT_EQ(r.Description("psd"), "Photoshop images");
  EXPECT_EQ(r.Description("PDD"), "Photoshop images");
  test::TempDir dir("psd_registry_");
  const std::string pdd = dir.File("picture.PDD");
  std::filesystem::copy_file(test::PsdFixture("gen/grey8_rle.psd"), pdd);
  Picture picture;
  picture.LoadFromFile(pdd);
  ASSERT_NE(dynamic_cast<TQXPSDGraphic*>(picture.GetGraphic()), nullptr);
  EXPECT_EQ(picture.Width(), 37);
  // Unregistering removes both extensions from the registry.
  UnregisterPSDFormat();
  EXPECT_FALSE(r.Contains("psd"));
  EXPECT_FALSE(r.Contains("pdd"));
}

}  // namespace
}  // namespace vexlo
