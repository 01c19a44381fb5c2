// What the work budget lets through and what it costs. Ordinary drawings larger than 2048 x
// 2048, up to the pixel cap, play every record. Costly files cost little more processor time
// than the blank picture of their size: 64 fills of the whole picture, opened as the tools open
// them; polygons whose every edge crosses every row, and files of each costly kind of work,
// which the budget cuts, drawn alone.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "formats/loaders/bitmap32.h"
#include "formats/loaders/picture_loaders.h"
#include "formats/metafile/metafile_header.h"
#include "formats/metafile/metafile_player.h"
#include "formats/metafile/work_cost.h"
#include "metafile_drawings.h"
#include "metafile_records.h"
#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/canvas.h"
#include "platform/pixel_cap.h"
#include "support/cpu_time.h"
#include "support/file_io.h"
#include "support/resident_meter.h"
#include "support/sanitizer_build.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

using test::Format;
using test::Page;

// Ordinary drawings ------------------------------------------------------------------------

struct Ordinary {
  const char* name;
  Page page;
  int shapes;      // layers of shapes over the page; 0: the bar chart of 36 bars
  int images = 0;  // else page-sized images of a 64 x 64 bitmap, then a black square
};

void PrintTo(const Ordinary& c, std::ostream* os) { *os << c.name; }

class MetafileBudget : public ::testing::TestWithParam<Ordinary> {};

TEST_P(MetafileBudget, OrdinaryDrawingsPlayEveryRecord) {
  const Ordinary& c = GetParam();
  const test::Drawing drawing = c.images > 0   ? test::PageImages(c.page, c.images, 64, 64)
                                : c.shapes > 0 ? test::LayeredShapes(c.page, c.shapes, 11)
                                               : test::BarChart(c.page, 36, 11);
  const MetafileHeader header = ParseMetafileHeader(drawing.file);
  ASSERT_EQ(header.Width, c.page.width);
  ASSERT_EQ(header.Height, c.page.height);
  Bitmap target(header.Width, header.Height, PixelFormat::pf24bit);
  MetafilePlayer player(drawing.file, header, target, Bounds(0, 0, header.Width, header.Height));
  EXPECT_EQ(player.Play(), drawing.records);
  EXPECT_EQ(player.Ended(), MetafilePlayer::End::EndRecord);
  if (c.images > 0) {
    EXPECT_EQ(target.GetPixel(header.Width / 2, header.Height / 2), kColorBlack);
  }
  // They spend 2 to 35 % of the budget (60 layers of half the page: 30 coverages); a quarter
  // left is a margin against weights that drift up.
  const int64_t budget = work_cost::WorkBudget(int64_t{header.Width} * header.Height);
  std::cout << "spent " << 100 * (budget - player.WorkLeft()) / budget << "% of the budget\n";
  EXPECT_GT(player.WorkLeft(), budget / 4);
}

// From just above 2048 x 2048 to the pixel cap, WMF and EMF; an A0 page (a frame of 841 x 1189
// mm, 3179 x 4494 pixels at 96 per inch); a photograph under a few overlays (8 page-sized
// images and a square). Three at the cap: each costs a picture of 400 MB.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MetafileBudget,
    ::testing::Values(Ordinary{"layered15_wmf_2049x2049", {Format::Wmf, 2049, 2049}, 15},
                      Ordinary{"chart_emf_2049x2049", {Format::Emf, 2049, 2049}, 0},
                      Ordinary{"layered60_emf_4000x3000", {Format::Emf, 4000, 3000}, 60},
                      Ordinary{"layered40_emf_a0", {Format::Emf, 3179, 4494, 84100, 118900}, 40},
                      Ordinary{"chart_wmf_8192x6000", {Format::Wmf, 8192, 6000}, 0},
                      Ordinary{"layered15_emf_8192x6000", {Format::Emf, 8192, 6000}, 15},
                      Ordinary{"layered8_wmf_32767x4096", {Format::Wmf, 32767, 4096}, 8},
                      Ordinary{"chart_emf_11585x11585", {Format::Emf, 11585, 11585}, 0},
                      Ordinary{"images8_wmf_4096x4096", {Format::Wmf, 4096, 4096}, 0, 8},
                      Ordinary{"images8_emf_8192x6000", {Format::Emf, 8192, 6000}, 0, 8},
                      Ordinary{"images8_wmf_11585x11585", {Format::Wmf, 11585, 11585}, 0, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// Costly files -----------------------------------------------------------------------------

// A picture of 4096 x 4096, and one at the pixel cap.
constexpr int kSmall = 4096, kCap = 11585;
static_assert(int64_t{kCap} * kCap <= kMaxImagePixels);

// Opens the file as the tools open it; processor time and memory.
test::ResidentMeasure Load(const std::vector<uint8_t>& file, Format format, TBitmap32& picture) {
  test::TempDir dir;
  const std::string path = dir.File(format == Format::Wmf ? "picture.wmf" : "picture.emf");
  test::WriteBytes(path, file);
  malloc_trim(0);
  return test::MeasureResident([&] { LoadPictureFile(picture, path); });
}

// The ratios' bounds differ by build: under AddressSanitizer drawing runs 3 to 7 times slower
// (every store and most arithmetic checked) while the blank picture, mostly the kernel's page
// faults and the C library's copies, runs 1.3 times slower, so the same work weighs up to twice
// as much beside it.

class MetafileCost : public ::testing::Test {
 protected:
  // The blank picture of the side, measured once.
  static test::ResidentMeasure Blank(int side) {
    static std::map<int, test::ResidentMeasure> blanks;
    if (!blanks.count(side)) {
      TBitmap32 picture;
      blanks[side] = Load(test::WholePageFills({Format::Emf, side, side}, 0).file, Format::Emf, picture);
      std::cout << "blank " << side << " x " << side << ": " << blanks[side].cpu.count() / 1000000
                << " ms of processor time\n";
    }
    return blanks[side];
  }
};

// The file played onto Target (24 bits, made white first): the processor time of the drawing
// alone, and why it ended.
struct Playback {
  std::chrono::nanoseconds cpu;
  MetafilePlayer::End end;
};

Playback Play(const test::Drawing& drawing, Bitmap& target) {
  FillRect(target, Bounds(0, 0, target.Width(), target.Height()), kColorWhite);
  MetafilePlayer player(drawing.file, ParseMetafileHeader(drawing.file), target,
                        Bounds(0, 0, target.Width(), target.Height()));
  const std::chrono::nanoseconds start = test::ProcessCpuTime();
  player.Play();
  return {test::ProcessCpuTime() - start, player.Ended()};
}

// A white 24-bit picture of 4096 x 4096, made once.
Bitmap& SmallTarget() {
  static Bitmap target(kSmall, kSmall, PixelFormat::pf24bit);
  return target;
}

// Files whose drawing the budget cuts cost at most three times the blank picture to open: their
// drawing, played alone, at most twice.
double DrawingRatio(const Playback& drawn, const test::ResidentMeasure& blank) {
  const double ratio = double(drawn.cpu.count()) / double(blank.cpu.count());
  std::cout << "drawing: " << drawn.cpu.count() / 1000000 << " ms, " << ratio << " times the blank picture\n";
  return ratio;
}

// Every fill is drawn: 64 fills of the whole picture are what the budget allows beside its
// base. Opened, a file of them costs about 1.25 times the blank picture at 4096 x 4096 and 1.3 to
// 1.46 at the cap (a blank picture is made, filled white and converted; the fills write its
// pixels 64 times in place), and no memory beyond it. The time is judged on the drawing alone,
// as the open costs the blank picture besides: the blank picture's page faults cost a third more
// or less from one open to another, and two to five times as much on a busy machine, which
// says nothing of the fills. The drawing alone costs 0.2 to 0.25 and 0.3 to 0.46 times
// the blank picture (about as much under AddressSanitizer: the fills are copies of memory).
TEST_F(MetafileCost, SixtyFourFillsOfTheWholePicture) {
  for (const int side : {kSmall, kCap}) {
    SCOPED_TRACE(side);
    const Format format = side == kSmall ? Format::Wmf : Format::Emf;
    const test::ResidentMeasure blank = Blank(side);
    const test::Drawing fills = test::WholePageFills({format, side, side}, 64);
    {
      TBitmap32 picture;
      const test::ResidentMeasure opened = Load(fills.file, format, picture);
      ASSERT_EQ(picture.Width(), side);
      // The last fill is whole: its last pixel (the outlines leave the last row and column).
      EXPECT_EQ(picture.Pixel(side - 1, side - 1), Color32Of(test::kLastFill));
      // Fills draw in place.
      if (test::kFreedMemoryReused) {
        EXPECT_LE(opened.peak, blank.peak + 16 * test::kMiB);
      }
    }
    Bitmap cap(side == kCap ? kCap : 0, side == kCap ? kCap : 0, PixelFormat::pf24bit);
    Bitmap& target = side == kCap ? cap : SmallTarget();
    // The least of two: a busy machine adds to some drawings, never takes away.
    Playback drawn = Play(fills, target);
    drawn.cpu = std::min(drawn.cpu, Play(fills, target).cpu);
    EXPECT_EQ(drawn.end, MetafilePlayer::End::EndRecord);
    EXPECT_LE(DrawingRatio(drawn, blank), side == kCap ? test::ForBuild(0.75, 2.0) : test::ForBuild(2.0, 3.5));
  }
}

// 16 polygons of 4000 vertices whose every edge crosses every row (a file of 256 KB): the
// budget cuts them where they would cost more than the fills above, their drawing at about 0.5
// times the blank picture at 4096 x 4096 and 0.3 at the cap (1 to 1.8 and 0.6 under
// AddressSanitizer). Drawn whole they would cost 4 and 1.6 times.
TEST_F(MetafileCost, PolygonsWhoseEveryEdgeCrossesEveryRow) {
  for (const int side : {kSmall, kCap}) {
    SCOPED_TRACE(side);
    const test::Drawing teeth = test::SawTeeth({Format::Emf, side, side}, 16, 4000);
    ASSERT_LT(teeth.file.size(), 260000u);
    Bitmap cap(side == kCap ? kCap : 0, side == kCap ? kCap : 0, PixelFormat::pf24bit);
    const Playback drawn = Play(teeth, side == kCap ? cap : SmallTarget());
    EXPECT_EQ(drawn.end, MetafilePlayer::End::Budget);
    EXPECT_LE(DrawingRatio(drawn, Blank(side)), test::ForBuild(2.0, 3.5));
  }
}

// Files of one costly kind of work each, more of it than the budget pays for, played onto a
// 4096 x 4096 picture: the budget cuts each, within the bound above (under AddressSanitizer
// 6: a source row stretched over a row, every pixel checked, runs 7 to 9 times slower there).
// Each guards the weights of work_cost.h named in the case: the file holds about 1.5 times the
// work the budget pays for (1.3 for the ellipses), of which the weight pays at least half, so
// that set to 0 its file plays whole. The lines' file holds far more: there kLinePixel set to 0
// also costs 10 times the blank picture.
struct CostCase {
  const char* name;
  Format format;
  test::Drawing (*make)(const Page&);
};

void PrintTo(const CostCase& c, std::ostream* os) { *os << c.name; }

class MetafileCostTable : public MetafileCost, public ::testing::WithParamInterface<CostCase> {};

TEST_P(MetafileCostTable, TheBudgetCutsEachKindOfWork) {
  const CostCase& c = GetParam();
  const Playback drawn = Play(c.make({c.format, kSmall, kSmall}), SmallTarget());
  EXPECT_EQ(drawn.end, MetafilePlayer::End::Budget);
  EXPECT_LE(DrawingRatio(drawn, Blank(kSmall)), test::ForBuild(2.0, 6.0));
}

using test::Rop;

INSTANTIATE_TEST_SUITE_P(
    Kinds, MetafileCostTable,
    ::testing::Values(
        // 100000 lines across the page.
        CostCase{"lines_kLinePixel", Format::Emf, [](const Page& p) { return test::PageLines(p, 100000); }},
        // Outlines of 720 segments each, all cut away.
        CostCase{"outlines_kSegment", Format::Emf, [](const Page& p) { return test::OutlinesBeyondThePage(p, 10000); }},
        // 3.6 million glyphs of 1 x 2 pixels: their rows and columns too.
        CostCase{"text_kGlyph_kRow", Format::Wmf, [](const Page& p) { return test::TextLines(p, 1800, 2000, 2); }},
        // Whole-page pattern fills.
        CostCase{"patcopy_kFillPixel", Format::Wmf, [](const Page& p) { return test::WholePageOps(p, Rop::PatCopy, 192); }},
        // Triangles a pixel wide and the page's height, side by side, and far apart.
        CostCase{"slivers_kPolygonRow", Format::Emf, [](const Page& p) { return test::Slivers(p, 1870, false); }},
        CostCase{"scattered_slivers_kColdRow", Format::Wmf, [](const Page& p) { return test::Slivers(p, 812, true); }},
        // Pairs of triangles at the page's top and bottom, filled together.
        CostCase{"spanned_rows_kSpannedRow", Format::Wmf, [](const Page& p) { return test::SpannedPairs(p, 90000); }},
        // Polygons of 2000 edges over 16 rows that cross each other.
        CostCase{"fans_kEdgeMove", Format::Emf, [](const Page& p) { return test::Fans(p, 121, 2000, 16); }},
        // Flat filled ellipses (their vertices pay 78 %), then ellipses of points only.
        CostCase{"ellipses_kPoint_kVertex", Format::Wmf, [](const Page& p) { return test::Ellipses(p, 7000, 29000); }},
        // One polygon of 1.5 million vertices.
        CostCase{"large_polygon_kUncachedVertex", Format::Emf, [](const Page& p) { return test::LargePolygon(p, 1500000); }},
        // Bitmaps of 8192 x 8192 pixels that their deltas skip, drawn onto 3 x 3 pixels.
        CostCase{"skipped_bitmaps_kSourcePixel", Format::Emf,
                 [](const Page& p) { return test::Images(p, test::SkippingDib(8192, 8192), 6, 10, 10, 3, 3, test::Flip::None); }},
        // Bitmaps of a column of 4096 pixels stretched over the page: each row a source row.
        CostCase{"column_images_kStretchPixel", Format::Wmf, [](const Page& p) { return test::PageImages(p, 38, 1, 4096); }},
        // Whole-page pattern fills and 8 x 8 bitmaps stretched over the page.
        CostCase{"patinvert_kCombinePixel", Format::Wmf, [](const Page& p) { return test::WholePageOps(p, Rop::PatInvert, 256); }},
        CostCase{"dstinvert_kCombinePixel", Format::Emf, [](const Page& p) { return test::WholePageOps(p, Rop::DstInvert, 256); }},
        CostCase{"srccopy_kCopyPixel", Format::Wmf, [](const Page& p) { return test::WholePageOps(p, Rop::SrcCopy, 1024); }},
        CostCase{"notsrccopy_kCopyPixel", Format::Emf, [](const Page& p) { return test::WholePageOps(p, Rop::NotSrcCopy, 1024); }},
        CostCase{"srcand_kCombinePixel", Format::Emf, [](const Page& p) { return test::WholePageOps(p, Rop::SrcAnd, 1024); }},
        CostCase{"srcpaint_kCombinePixel", Format::Wmf, [](const Page& p) { return test::WholePageOps(p, Rop::SrcPaint, 1024); }},
        CostCase{"srcinvert_kCombinePixel", Format::Emf, [](const Page& p) { return test::WholePageOps(p, Rop::SrcInvert, 1024); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Records that draw nothing are paid for each: no budget is small enough for a test file of
// them to reach, so the charge itself is counted. A record that sets the text colour costs 4 to
// 5 ns (bench/formats/metafile_bench.cpp, BM_Record), 24 units or more.
TEST(MetafileRecords, EachRecordIsPaidForEvenWhenItDrawsNothing) {
  constexpr int kRecords = 100000;
  std::vector<std::vector<uint32_t>> records(kRecords, std::vector<uint32_t>{24, 0x123456});
  records.push_back({14, 0, 0, 0});
  const std::vector<uint8_t> file = test::Emf(64, 64, records);
  Bitmap target(64, 64, PixelFormat::pf24bit);
  MetafilePlayer player(file, ParseMetafileHeader(file), target, Bounds(0, 0, 64, 64));
  player.Play();
  ASSERT_EQ(player.Ended(), MetafilePlayer::End::EndRecord);
  EXPECT_GE(work_cost::WorkBudget(64 * 64) - player.WorkLeft(), int64_t{kRecords} * 24);
}

// Mirrored images --------------------------------------------------------------------------

// A file of images, drawn mirrored both ways (Flip::Both) or as they are (its twin).
struct MirroredCase {
  const char* name;
  Page page;
  test::Drawing (*make)(const Page&, test::Flip);
};

void PrintTo(const MirroredCase& c, std::ostream* os) { *os << c.name; }

class MetafileMirrored : public ::testing::TestWithParam<MirroredCase> {};

// The drawing alone, onto Target made white first: its processor time and the most memory it
// held (freed memory given back first, as a fresh open finds it), the records played and the
// work left.
struct DrawnAlone {
  test::ResidentMeasure measure;
  int played = 0;
  int64_t workLeft = 0;
};

DrawnAlone DrawAlone(const test::Drawing& drawing, Bitmap& target) {
  FillRect(target, Bounds(0, 0, target.Width(), target.Height()), kColorWhite);
  MetafilePlayer player(drawing.file, ParseMetafileHeader(drawing.file), target,
                        Bounds(0, 0, target.Width(), target.Height()));
  DrawnAlone drawn;
  malloc_trim(0);
  drawn.measure = test::MeasureResident([&] { drawn.played = player.Play(); });
  drawn.workLeft = player.WorkLeft();
  return drawn;
}

// A mirrored image is read in place: played as far as its twin, charged exactly as much, at
// most 1.25 times its twin's processor time and memory (0.95 to 1.05 here; copies of the
// source cost 2 to 36 times the time and 2.2 to 33 times the memory). The two are drawn in
// pairs, one right after the other, which comes first in turn; the time is the median of the
// pairs' ratios, the memory the most each held. On a busy machine a drawing of 20 ms takes up
// to a third longer or shorter than the one before it, and the median of five pairs reached
// 1.25 in 1 of 120: where five pairs give more than 1.1, five more are drawn, up to twenty,
// and all are judged (20 runs on two cores shared with two busy loops gave at most 1.10). A
// mirrored image that costs more shows it in most pairs, however many. Under
// AddressSanitizer the bound on time is 2.
TEST_P(MetafileMirrored, CostsWhatItsTwinCosts) {
  const MirroredCase& c = GetParam();
  const test::Drawing drawings[2] = {c.make(c.page, test::Flip::None), c.make(c.page, test::Flip::Both)};
  Bitmap target(c.page.width, c.page.height, PixelFormat::pf24bit);
  std::vector<double> ratios;
  int64_t peak[2] = {}, workLeft[2] = {};
  double time = 0, memory = 0;
  for (int pair = 0; pair < 20; ++pair) {
    std::chrono::nanoseconds cpu[2];
    for (int i = 0; i < 2; ++i) {
      const int k = (pair + i) % 2;  // 0 the twin, 1 the mirrored file
      const DrawnAlone drawn = DrawAlone(drawings[k], target);
      EXPECT_EQ(drawn.played, drawings[0].records);
      workLeft[k] = drawn.workLeft;
      cpu[k] = drawn.measure.cpu;
      peak[k] = std::max(peak[k], drawn.measure.peak);
    }
    ratios.push_back(double(cpu[1].count()) / double(std::max<int64_t>(cpu[0].count(), 1)));
    std::cout << "twin " << cpu[0].count() / 1000 << " us, mirrored " << cpu[1].count() / 1000 << " us\n";
    if (pair % 5 != 4) continue;
    std::vector<double> sorted = ratios;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    time = sorted[sorted.size() / 2];
    memory = double(peak[1]) / double(std::max<int64_t>(peak[0], 1));
    if (time <= test::ForBuild(1.1, 1.5) && (memory <= 1.25 || !test::kFreedMemoryReused)) break;
  }
  EXPECT_EQ(workLeft[1], workLeft[0]);
  std::cout << "mirrored: " << time << " times the twin's processor time, " << memory << " times its memory ("
            << peak[0] / 1024 << " KiB)\n";
  EXPECT_LE(time, test::ForBuild(1.25, 2.0));
  if (test::kFreedMemoryReused) {
    EXPECT_LE(memory, 1.25);
  }
}

// A 1-bit DIB of 4000 x 2000 drawn onto 3 x 3 pixels, an RLE8 DIB of 1024 x 1024 (18 KB)
// onto 3 x 3 pixels, and a photograph of 500 x 375 over a page of 512 x 512 under 4 overlays
// and 15 shapes; in WMF and EMF.
INSTANTIATE_TEST_SUITE_P(
    Images, MetafileMirrored,
    ::testing::Values(
        MirroredCase{"bits1_wmf", {Format::Wmf, 256, 256}, [](const Page& p, test::Flip f) {
                       return test::Images(p, test::RandomDib(4000, 2000, 1, 1), 1, 10, 10, 3, 3, f);
                     }},
        MirroredCase{"bits1_emf", {Format::Emf, 256, 256}, [](const Page& p, test::Flip f) {
                       return test::Images(p, test::RandomDib(4000, 2000, 1, 1), 1, 10, 10, 3, 3, f);
                     }},
        MirroredCase{"rle8_wmf", {Format::Wmf, 256, 256}, [](const Page& p, test::Flip f) {
                       return test::Images(p, test::RunLengthDib(1024, 1024, 128), 1, 10, 10, 3, 3, f);
                     }},
        MirroredCase{"rle8_emf", {Format::Emf, 256, 256}, [](const Page& p, test::Flip f) {
                       return test::Images(p, test::RunLengthDib(1024, 1024, 128), 1, 10, 10, 3, 3, f);
                     }},
        MirroredCase{"photograph_wmf", {Format::Wmf, 512, 512},
                     [](const Page& p, test::Flip f) { return test::Photograph(p, 500, 375, f, 4, 15); }},
        MirroredCase{"photograph_emf", {Format::Emf, 512, 512},
                     [](const Page& p, test::Flip f) { return test::Photograph(p, 500, 375, f, 4, 15); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexlo
