// Metafiles written by metafile_files.py: their headers, the scene they draw (checked at known
// points and against the shapes libwmf's and emf2svg's converters find in the same files),
// damaged records, the work bound, and the GIF import of a metafile.
#include "formats/metafile/metafile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/gif/gif_picture.h"
#include "formats/metafile/metafile_header.h"
#include "formats/metafile/metafile_player.h"
#include "formats/metafile/work_cost.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"
#include "metafile_records.h"
#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/cpu_time.h"
#include "support/resident_meter.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

// A metafile of tests/fixtures/make_loaders.sh; throws naming it when it is missing.
std::string Metafile(const std::string& name) { return test::FixturePath("loaders/metafile/" + name); }

constexpr Color kRed = MakeColor(255, 0, 0), kBlue = MakeColor(0, 0, 255), kGreen = MakeColor(0, 255, 0);
constexpr Color kYellow = MakeColor(255, 255, 0), kCyan = MakeColor(0, 255, 255), kMagenta = MakeColor(255, 0, 255);

// The metafile played onto a white bitmap of its size.
Bitmap Played(const std::string& file, MetafilePlayer::End* end = nullptr) {
  const std::vector<uint8_t> data = test::ReadBytes(Metafile(file));
  const MetafileHeader header = ParseMetafileHeader(data);
  Bitmap target(header.Width, header.Height, PixelFormat::pf24bit);
  FillRect(target, Bounds(0, 0, header.Width, header.Height), kColorWhite);
  MetafilePlayer player(data, header, target, Bounds(0, 0, header.Width, header.Height));
  player.Play();
  if (end) *end = player.Ended();
  return target;
}

TEST(MetafileHeader, SizesAtNinetySixPixelsPerInch) {
  for (const char* file : {"scene_placeable.wmf", "scene_plain.wmf", "scene.emf", "scene_moved.emf"}) {
    const MetafileHeader h = ParseMetafileHeader(test::ReadBytes(Metafile(file)));
    EXPECT_EQ(h.Width, 200) << file;
    EXPECT_EQ(h.Height, 100) << file;
  }
  EXPECT_EQ(ParseMetafileHeader(test::ReadBytes(Metafile("scene.emf"))).Kind, MetafileKind::Emf);
  EXPECT_EQ(ParseMetafileHeader(test::ReadBytes(Metafile("scene_plain.wmf"))).Kind, MetafileKind::Wmf);
}

TEST(MetafileHeader, RefusesWhatCannotBeSized) {
  const std::vector<uint8_t> scene = test::ReadBytes(Metafile("scene.emf"));
  const std::vector<std::vector<uint8_t>> cases = {
      test::ReadBytes(Metafile("size_beyond_cap.wmf")), test::ReadBytes(Metafile("empty_frame.emf")),
      std::vector<uint8_t>(scene.begin(), scene.begin() + 60), std::vector<uint8_t>{1, 2, 3},
      std::vector<uint8_t>(40, 'x'), {}};
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_THROW(ParseMetafileHeader(cases[i]), EInvalidGraphic) << i;
}

class MetafileScene : public ::testing::TestWithParam<std::string> {};

TEST_P(MetafileScene, DrawsEveryShape) {
  MetafilePlayer::End end;
  const Bitmap b = Played(GetParam(), &end);
  EXPECT_EQ(end, MetafilePlayer::End::EndRecord);
  EXPECT_EQ(b.GetPixel(50, 25), kRed);
  EXPECT_EQ(b.GetPixel(99, 49), kRed);
  EXPECT_EQ(b.GetPixel(100, 50), kYellow);  // the bitmap's top-left quarter
  EXPECT_EQ(b.GetPixel(150, 25), kBlue);
  EXPECT_EQ(b.GetPixel(102, 2), kColorWhite);  // outside the ellipse
  EXPECT_EQ(b.GetPixel(50, 85), kGreen);
  EXPECT_EQ(b.GetPixel(95, 55), kColorWhite);  // outside the triangle
  EXPECT_EQ(b.GetPixel(125, 62), kYellow);
  EXPECT_EQ(b.GetPixel(175, 62), kCyan);
  EXPECT_EQ(b.GetPixel(125, 87), kMagenta);
  EXPECT_EQ(b.GetPixel(175, 87), kColorBlack);
  EXPECT_EQ(b.GetPixel(100, 20), kColorBlack);  // the line, over the ellipse's left end
  // "Hi": some black pixels in its box, none beyond it.
  int inside = 0;
  for (int y = 52; y < 78; ++y)
    for (int x = 2; x < 30; ++x) inside += b.GetPixel(x, y) == kColorBlack;
  EXPECT_GT(inside, 20);
  EXPECT_EQ(b.GetPixel(35, 55), kColorWhite);
}

INSTANTIATE_TEST_SUITE_P(Files, MetafileScene, ::testing::Values("scene_placeable.wmf", "scene_plain.wmf", "scene.emf"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// The shapes another converter finds in the same file, at points inside each, in our playback.
// Convert is a shell command line reading $0 and writing $1. It reads a copy: a converter may
// write files beside its input, which must not land among the fixtures.
void ExpectShapesOfConverter(const std::string& file, const std::string& convert) {
  test::TempDir dir;
  const std::string svg = dir.File("out.svg"), copy = dir.File(file);
  std::filesystem::copy_file(Metafile(file), copy);
  ASSERT_EQ(test::RunTool("sh -c " + test::ShellQuote(convert) + " " + test::ShellQuote(copy) + " " +
                          test::ShellQuote(svg))
                .status,
            0);
  const test::ToolResult samples =
      test::RunTool("/usr/bin/python3 " + test::ShellQuote(VEXLO_SOURCE_DIR "/tests/formats/metafile/svg_samples.py") + " " +
                    test::ShellQuote(svg));
  ASSERT_EQ(samples.status, 0);
  const Bitmap b = Played(file);
  std::istringstream lines(samples.output);
  double fx, fy;
  std::string hex;
  int shapes = 0;
  while (lines >> fx >> fy >> hex) {
    const unsigned rgb = std::stoul(hex, nullptr, 16);
    const Color expected = MakeColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    const int x = static_cast<int>(fx * b.Width()), y = static_cast<int>(fy * b.Height());
    EXPECT_EQ(b.GetPixel(x, y), expected) << file << " at " << x << "," << y;
    ++shapes;
  }
  EXPECT_EQ(shapes, 3) << samples.output;  // rectangle, ellipse, triangle
}

TEST(MetafileOracle, WmfShapesAsLibwmfReadsThem) {
  ASSERT_TRUE(test::HaveTool("wmf2svg")) << "wmf2svg missing (scripts/deps.sh installs it)";
  ExpectShapesOfConverter("scene_placeable.wmf", "wmf2svg -o \"$1\" \"$0\"");
}

TEST(MetafileOracle, EmfShapesAsEmf2svgReadsThem) {
  ASSERT_TRUE(test::HaveTool("emf2svg-conv")) << "emf2svg-conv missing (scripts/deps.sh installs it)";
  ExpectShapesOfConverter("scene.emf", "emf2svg-conv -i \"$0\" -o \"$1\"");
}

TEST(MetafilePlayer, WorldTransformMovesTheScene) {
  const Bitmap b = Played("scene_moved.emf");
  EXPECT_EQ(b.GetPixel(25, 25), kColorWhite);
  EXPECT_EQ(b.GetPixel(60, 25), kRed);
  EXPECT_EQ(b.GetPixel(149, 49), kRed);
}

TEST(MetafilePlayer, DamagedRecordsStopThePlayback) {
  MetafilePlayer::End end;
  // The ellipse record holds no fields: what came before stays, nothing after is drawn.
  Bitmap b = Played("short_record.wmf", &end);
  EXPECT_EQ(end, MetafilePlayer::End::ShortRecord);
  EXPECT_EQ(b.GetPixel(50, 25), kRed);
  EXPECT_EQ(b.GetPixel(150, 25), kColorWhite);
  EXPECT_EQ(b.GetPixel(50, 85), kColorWhite);
  // The text record claims a gigabyte: everything before it is drawn, the text is not.
  b = Played("record_past_end.emf", &end);
  EXPECT_EQ(end, MetafilePlayer::End::ShortRecord);
  EXPECT_EQ(b.GetPixel(150, 25), kBlue);
  EXPECT_EQ(b.GetPixel(175, 62), kCyan);
  int dark = 0;
  for (int y = 52; y < 78; ++y)
    for (int x = 2; x < 30; ++x) dark += b.GetPixel(x, y) == kColorBlack;
  EXPECT_EQ(dark, 0);
}

TEST(MetafilePlayer, ObjectTablesStayBounded) {
  // Indices far beyond the table and the stock objects are ignored; the scene is drawn.
  Bitmap b = Played("object_index_huge.emf");
  EXPECT_EQ(b.GetPixel(50, 25), kRed);
  EXPECT_EQ(b.GetPixel(50, 85), kGreen);
  // A table of two: the green brush finds no place, the triangle keeps the blue one.
  b = Played("object_table_full.wmf");
  EXPECT_EQ(b.GetPixel(150, 25), kBlue);
  EXPECT_EQ(b.GetPixel(50, 85), kBlue);
}

// A WMF table of 65535 slots filled, slots 3 and 7 freed and filled again (the lowest first),
// then 60000 objects more that find no place (1.8 MB): a new object takes the lowest free
// slot, found without a search of the table. 4 ms of processor time; 4 s when each object
// searched the table from its start.
TEST(MetafilePlayer, ObjectsCreatedIntoALargeTableCostLittle) {
  constexpr uint16_t kSlots = 65535;
  const auto brush = [](uint32_t colour) {
    return std::vector<uint16_t>{0x02FC, 0, uint16_t(colour), uint16_t(colour >> 16), 0};
  };
  std::vector<std::vector<uint16_t>> records(kSlots, brush(0x808080));
  for (const uint16_t freed : {3, 7}) records.push_back({0x01F0, freed});
  records.push_back(brush(0x0000FF));  // red, into slot 3
  records.push_back(brush(0x00FF00));  // green, into slot 7
  records.insert(records.end(), 60000, brush(0xFF0000));
  records.push_back({0x012D, 3});
  records.push_back({0x041B, 50, 50, 0, 0});
  records.push_back({0x012D, 7});
  records.push_back({0x041B, 100, 100, 50, 50});
  std::vector<uint8_t> data = test::Wmf(100, 100, records);
  data[10] = uint8_t(kSlots);  // the header's object count
  data[11] = uint8_t(kSlots >> 8);
  const MetafileHeader header = ParseMetafileHeader(data);
  ASSERT_EQ(header.ObjectCount, kSlots);
  Bitmap target(100, 100, PixelFormat::pf24bit);
  MetafilePlayer player(data, header, target, Bounds(0, 0, 100, 100));
  const std::chrono::nanoseconds start = test::ThreadCpuTime();
  EXPECT_EQ(player.Play(), int(records.size()) + 2);
  const std::chrono::nanoseconds cpu = test::ThreadCpuTime() - start;
  std::cout << "played in " << cpu.count() / 1000000 << " ms of processor time\n";
  EXPECT_EQ(player.Ended(), MetafilePlayer::End::EndRecord);
  EXPECT_EQ(target.GetPixel(25, 25), kRed);
  EXPECT_EQ(target.GetPixel(75, 75), kGreen);
  EXPECT_LT(cpu, std::chrono::seconds(1));
}

TEST(MetafilePlayer, WorkIsBoundedByTheBudget) {
  // 200000 rectangles, each over the whole picture: playback stops when the budget is spent,
  // after as many rectangles as it pays for, each charged what one is in a file of its own.
  std::vector<std::vector<uint32_t>> records(200000, std::vector<uint32_t>{43, 0, 0, 100, 100});
  records.insert(records.begin(), std::vector<uint32_t>{37, 0x80000004});  // BLACK_BRUSH
  Bitmap target(100, 100, PixelFormat::pf24bit);
  const int64_t budget = work_cost::WorkBudget(100 * 100);
  // The units the first N records spend.
  const auto spent = [&](size_t n) {
    const std::vector<uint8_t> first = test::Emf({records.begin(), records.begin() + std::ptrdiff_t(n)});
    Bitmap scratch(100, 100, PixelFormat::pf24bit);
    MetafilePlayer player(first, ParseMetafileHeader(first), scratch, Bounds(0, 0, 100, 100));
    player.Play();
    return budget - player.WorkLeft();
  };
  const int64_t rectangle = spent(3) - spent(2);
  ASSERT_GT(rectangle, 100 * 100 * work_cost::kFillPixel);
  const std::vector<uint8_t> data = test::Emf(records);
  MetafilePlayer player(data, ParseMetafileHeader(data), target, Bounds(0, 0, 100, 100));
  const std::chrono::nanoseconds start = test::ThreadCpuTime();
  const int played = player.Play();
  EXPECT_EQ(player.Ended(), MetafilePlayer::End::Budget);
  EXPECT_EQ(played, 1 + (budget - (spent(2) - rectangle)) / rectangle);
  EXPECT_EQ(target.GetPixel(50, 50), kColorBlack);
  // Far coordinates and huge counts cost nothing beyond the target.
  const std::vector<uint8_t> far = test::Emf({{43, 0x80000000u, 0x80000000u, 0x7FFFFFFF, 0x7FFFFFFF},
                                        {42, 0xC0000000u, 0xC0000000u, 0x3FFFFFFF, 0x3FFFFFFF},
                                        {86, 0, 0, 0, 0, 0x7FFFFFFF, 0}});
  MetafilePlayer farPlayer(far, ParseMetafileHeader(far), target, Bounds(0, 0, 100, 100));
  farPlayer.Play();
  EXPECT_EQ(farPlayer.Ended(), MetafilePlayer::End::ShortRecord);
  // Both plays take about 0.5 s of processor time under the sanitizers; drawing every record
  // (2 * 10^9 pixels), or every far pixel, takes far longer.
  EXPECT_LT(test::ThreadCpuTime() - start, std::chrono::seconds(2));
}

// A StretchDIBits record over the whole 100 x 100 picture of a DIB of the given size and depth
// with one colour-table entry (blue) and one word of bits.
std::vector<uint32_t> StretchDib(uint32_t width, uint32_t height, uint32_t bits, uint32_t compression,
                                 uint32_t bitsWord) {
  return {81, 0, 0, 99, 99, 0, 0, 0, 0, width, height, 80, 44, 124, 4, 0, 0x00CC0020, 100, 100,
          40, width, height, 1 | bits << 16, compression, 0, 0, 0, 1, 0, 0x00FF0000, bitsWord};
}

TEST(MetafilePlayer, BitmapsNamingMorePixelsThanTheyHoldAreLeftOut) {
  const struct {
    const char* name;
    std::vector<uint32_t> record;
  } cases[] = {
      // Run-length coded, 16000 x 8000 pixels in 4 bytes (end of bitmap at once).
      {"rle8_16000_by_8000", StretchDib(16000, 8000, 8, 1, 0x00000100)},
      // No rows or no columns: a product of 0 passes any bound on pixels.
      {"536870911_by_0", StretchDib(536870911, 0, 24, 0, 0)},
      {"0_by_2147483647", StretchDib(0, 2147483647, 24, 0, 0)},
      {"0_by_minus_2147483647", StretchDib(0, 0x80000001u, 32, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> data = test::Emf({c.record});
    Bitmap target(100, 100, PixelFormat::pf24bit);
    const test::ResidentMeasure m = test::MeasureResident([&] {
      MetafilePlayer player(data, ParseMetafileHeader(data), target, Bounds(0, 0, 100, 100));
      player.Play();
      EXPECT_EQ(player.Ended(), MetafilePlayer::End::DataEnd);
    });
    EXPECT_LT(m.peak, 8 * test::kMiB);
    EXPECT_LT(m.cpu, std::chrono::milliseconds(500));
    EXPECT_EQ(target.GetPixel(50, 50), kColorBlack);  // nothing drawn
  }
}

TEST(Metafile, IsAPictureOfTheRegistry) {
  RegisterMetafileFormats();
  Picture picture;
  picture.LoadFromFile(Metafile("scene.emf"));
  auto* metafile = dynamic_cast<TMetafile*>(picture.GetGraphic());
  ASSERT_NE(metafile, nullptr);
  EXPECT_TRUE(metafile->Enhanced());
  // Drawn stretched to twice its size.
  Bitmap b(400, 200, PixelFormat::pf32bit);
  metafile->Draw(b, Bounds(0, 0, 400, 200));
  EXPECT_EQ(b.GetPixel(100, 50), kRed);
  EXPECT_EQ(b.GetPixel(300, 50), kBlue);
  EXPECT_EQ(b.GetPixel(350, 175), kColorBlack);
  picture.LoadFromFile(Metafile("scene_placeable.wmf"));
  EXPECT_FALSE(dynamic_cast<TMetafile*>(picture.GetGraphic())->Enhanced());
  EXPECT_THROW(picture.LoadFromFile(Metafile("size_beyond_cap.wmf")), EInvalidGraphic);
  UnregisterMetafileFormats();
  EXPECT_FALSE(PictureRegistry::Instance().Contains("wmf"));
}

TEST(Metafile, BecomesATransparentGifFrame) {
  TMetafile metafile;
  metafile.LoadFromFile(Metafile("scene.emf"));
  TGIFPicture gif;
  gif.Assign(metafile);
  ASSERT_EQ(gif.Frames().Count(), 1);
  TGIFSubImage* frame = gif.Frames()[0];
  EXPECT_EQ(frame->Width(), 200);
  ASSERT_TRUE(frame->FrameTransparent());
  const int t = frame->ControlExtension()->TransparentIndex();
  EXPECT_EQ(frame->FramePixel(102, 2), t);   // nothing drawn there
  EXPECT_EQ(frame->FramePixel(95, 55), t);
  EXPECT_NE(frame->FramePixel(50, 25), t);
  EXPECT_NE(frame->FramePixel(175, 87), t);  // drawn black is not transparent
  // Drawn on a grey bitmap, the uncovered pixels stay grey.
  Bitmap b(200, 100, PixelFormat::pf24bit);
  FillRect(b, Bounds(0, 0, 200, 100), MakeColor(128, 128, 128));
  gif.Draw(b, Bounds(0, 0, 200, 100));
  EXPECT_EQ(b.GetPixel(102, 2), MakeColor(128, 128, 128));
  EXPECT_EQ(b.GetPixel(175, 87), kColorBlack);
}

}  // namespace
}  // namespace vexlo
