// What the work budget lets through and what it costs. Ordinary drawings larger than 2048 x
// 2048, up to the pixel cap, play every record. Costly files, opened as the tools open them,
// cost little more processor time than the blank picture of their size: 64 fills of the whole
// picture, and polygons whose every edge crosses every row.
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
#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/pixel_cap.h"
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
  int shapes;  // layers of shapes over the page; 0: the bar chart of 36 bars
};

void PrintTo(const Ordinary& c, std::ostream* os) { *os << c.name; }

class MetafileBudget : public ::testing::TestWithParam<Ordinary> {};

TEST_P(MetafileBudget, OrdinaryDrawingsPlayEveryRecord) {
  const Ordinary& c = GetParam();
  const test::Drawing drawing = c.shapes > 0 ? test::LayeredShapes(c.page, c.shapes, 11) : test::BarChart(c.page, 36, 11);
  const MetafileHeader header = ParseMetafileHeader(drawing.file);
  ASSERT_EQ(header.Width, c.page.width);
  ASSERT_EQ(header.Height, c.page.height);
  Bitmap target(header.Width, header.Height, PixelFormat::pf24bit);
  MetafilePlayer player(drawing.file, header, target, Bounds(0, 0, header.Width, header.Height));
  EXPECT_EQ(player.Play(), drawing.records);
  EXPECT_EQ(player.Ended(), MetafilePlayer::End::EndRecord);
  // They spend 2 to 35 % of the budget (60 layers of half the page: 30 coverages); a quarter
  // left is a margin against weights that drift up.
  const int64_t budget = work_cost::WorkBudget(int64_t{header.Width} * header.Height);
  std::cout << "spent " << 100 * (budget - player.WorkLeft()) / budget << "% of the budget\n";
  EXPECT_GT(player.WorkLeft(), budget / 4);
}

// From just above 2048 x 2048 to the pixel cap, WMF and EMF; an A0 page (a frame of 841 x 1189
// mm, 3179 x 4494 pixels at 96 per inch). Two at the cap: each costs a picture of 400 MB.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MetafileBudget,
    ::testing::Values(Ordinary{"layered15_wmf_2049x2049", {Format::Wmf, 2049, 2049}, 15},
                      Ordinary{"chart_emf_2049x2049", {Format::Emf, 2049, 2049}, 0},
                      Ordinary{"layered60_emf_4000x3000", {Format::Emf, 4000, 3000}, 60},
                      Ordinary{"layered40_emf_a0", {Format::Emf, 3179, 4494, 84100, 118900}, 40},
                      Ordinary{"chart_wmf_8192x6000", {Format::Wmf, 8192, 6000}, 0},
                      Ordinary{"layered15_emf_8192x6000", {Format::Emf, 8192, 6000}, 15},
                      Ordinary{"layered8_wmf_32767x4096", {Format::Wmf, 32767, 4096}, 8},
                      Ordinary{"chart_emf_11585x11585", {Format::Emf, 11585, 11585}, 0}),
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

// The bound of the release build, or of the AddressSanitizer build: there drawing runs 3 to 7
// times slower (every store and most arithmetic checked) while the blank picture, mostly the
// kernel's page faults and the C library's copies, runs 1.3 times slower, so the same work
// weighs up to twice as much beside it.
double Bound(double release, double sanitized) { return test::kAddressSanitized ? sanitized : release; }

// The least processor time of Runs opens of the file (and the most memory): a busy machine
// adds to some opens, never takes away.
test::ResidentMeasure Least(const std::vector<uint8_t>& file, Format format, TBitmap32& picture, int runs) {
  test::ResidentMeasure least = Load(file, format, picture);
  for (int i = 1; i < runs; ++i) {
    const test::ResidentMeasure next = Load(file, format, picture);
    least.cpu = std::min(least.cpu, next.cpu);
    least.peak = std::max(least.peak, next.peak);
  }
  return least;
}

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

  // The file's processor time, the least of Runs opens, over the blank picture's.
  static double Ratio(const test::Drawing& drawing, Format format, int side, TBitmap32& picture, int runs,
                      test::ResidentMeasure* measure = nullptr) {
    const test::ResidentMeasure blank = Blank(side);
    const test::ResidentMeasure file = Least(drawing.file, format, picture, runs);
    if (measure) *measure = file;
    const double ratio = double(file.cpu.count()) / double(blank.cpu.count());
    std::cout << "file: " << file.cpu.count() / 1000000 << " ms, " << ratio << " times the blank picture\n";
    return ratio;
  }
};

// Every fill is drawn: 64 fills of the whole picture are what the budget allows beside its
// base. About 1.25 times the blank picture at 4096 x 4096 and 1.3 at the cap (a blank picture
// is made, filled white and converted; the fills write its pixels 64 times in place).
TEST_F(MetafileCost, SixtyFourFillsOfTheWholePicture) {
  TBitmap32 picture;
  for (const int side : {kSmall, kCap}) {
    SCOPED_TRACE(side);
    const Format format = side == kSmall ? Format::Wmf : Format::Emf;
    // At the cap the release build's bound is close (the fills take 0.9 to 1.1 s, the blank
    // picture 2.5 to 3.3 s, and a busy machine adds a tenth to some opens): the least of two.
    const int runs = side == kCap && !test::kAddressSanitized ? 2 : 1;
    test::ResidentMeasure measure;
    const double ratio = Ratio(test::WholePageFills({format, side, side}, 64), format, side, picture, runs, &measure);
    ASSERT_EQ(picture.Width(), side);
    // The last fill is whole: its last pixel (the outlines leave the last row and column).
    EXPECT_EQ(picture.Pixel(side - 1, side - 1), Color32Of(test::kLastFill));
    // 2.1 to 2.5 times the blank picture at both sizes under AddressSanitizer. At the cap the
    // release build's fills cost 1.3 to 1.46 times the blank picture (metafile_cases prints it),
    // but the blank picture's page faults cost a third more or less from one open to another (as
    // the kernel finds huge pages or not), so the bound leaves room for that.
    EXPECT_LE(ratio, side == kCap ? Bound(1.75, 3.0) : Bound(3.0, 4.5));
    // Fills draw in place: no memory beyond the blank picture's.
    if (test::kFreedMemoryReused) {
      EXPECT_LE(measure.peak, Blank(side).peak + 16 * test::kMiB);
    }
  }
}

// 16 polygons of 4000 vertices whose every edge crosses every row (a file of 256 KB): the
// budget cuts them where they would cost more than the fills above, at about 1.4 times the
// blank picture at 4096 x 4096 and 1.3 at the cap (2.3 to 3 and 1.8 to 2.4 under
// AddressSanitizer). Drawn whole they would cost 4.8 and 2.3 times.
TEST_F(MetafileCost, PolygonsWhoseEveryEdgeCrossesEveryRow) {
  TBitmap32 picture;
  for (const int side : {kSmall, kCap}) {
    SCOPED_TRACE(side);
    const test::Drawing teeth = test::SawTeeth({Format::Emf, side, side}, 16, 4000);
    ASSERT_LT(teeth.file.size(), 260000u);
    const double ratio = Ratio(teeth, Format::Emf, side, picture, 1);
    ASSERT_EQ(picture.Width(), side);
    EXPECT_LE(ratio, Bound(3.0, 4.5));
  }
}

}  // namespace
}  // namespace vexlo
