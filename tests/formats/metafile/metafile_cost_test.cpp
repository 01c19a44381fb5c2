// What many fills of the whole picture cost: a small file of a picture at the pixel cap, opened
// as the tools open it, against the same picture left blank (processor time); and the work
// budget, which plays every fill of pictures of ordinary size and stops those of huge ones.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "formats/loaders/bitmap32.h"
#include "formats/loaders/picture_loaders.h"
#include "formats/metafile/metafile_header.h"
#include "formats/metafile/metafile_player.h"
#include "metafile_records.h"
#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/pixel_cap.h"
#include "support/file_io.h"
#include "support/resident_meter.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

constexpr int kFills = 64;
constexpr Color kFirstColour = MakeColor(255, 0, 0), kSecondColour = MakeColor(0, 0, 255);  // also COLORREFs

// A WMF of Width x Height: a red and a blue solid brush, then Fills fills of the whole picture
// in turn red PATBLTs (PATCOPY) and blue rectangles.
std::vector<uint8_t> WmfOfFills(int width, int height, int fills) {
  const auto w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
  std::vector<std::vector<uint16_t>> records = {{0x02FC, 0, uint16_t(kFirstColour), uint16_t(kFirstColour >> 16), 0},
                                                {0x02FC, 0, uint16_t(kSecondColour), uint16_t(kSecondColour >> 16), 0}};
  for (int i = 0; i < fills; ++i) {
    records.push_back({0x012D, uint16_t(i % 2)});
    if (i % 2 == 0)
      records.push_back({0x061D, 0x0021, 0x00F0, h, w, 0, 0});
    else
      records.push_back({0x041B, h, w, 0, 0});
  }
  return test::Wmf(width, height, records);
}

// An EMF of Width x Height: Fills rectangles over the whole picture, red and blue in turn.
std::vector<uint8_t> EmfOfFills(int width, int height, int fills) {
  const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
  std::vector<std::vector<uint32_t>> records = {{39, 1, 0, kFirstColour, 0}, {39, 2, 0, kSecondColour, 0}};
  for (int i = 0; i < fills; ++i) {
    records.push_back({37, uint32_t(1 + i % 2)});
    records.push_back({43, 0, 0, w, h});
  }
  records.push_back({14, 0, 0, 0});
  return test::Emf(width, height, records);
}

TEST(MetafileCost, FillsOfAPictureAtThePixelCapCostLittleMoreThanItsBlankCanvas) {
  // 32767 x 4096 is within the cap; 64 fills of it are 8.6 * 10^9 pixels.
  constexpr int kWidth = 32767, kHeight = 4096;
  static_assert(int64_t{kWidth} * kHeight <= kMaxImagePixels);
  test::TempDir dir;
  const std::string blankPath = dir.File("blank.wmf"), fillsPath = dir.File("fills.wmf");
  const std::vector<uint8_t> fills = WmfOfFills(kWidth, kHeight, kFills);
  ASSERT_LT(fills.size(), 2000u);
  test::WriteBytes(blankPath, WmfOfFills(kWidth, kHeight, 0));
  test::WriteBytes(fillsPath, fills);
  TBitmap32 picture;
  auto load = [&](const std::string& path) {
    malloc_trim(0);
    return test::MeasureResident([&] { LoadPictureFile(picture, path); });
  };
  // The blank canvas before and after, against the machine's drift.
  const test::ResidentMeasure before = load(blankPath), filled = load(fillsPath);
  ASSERT_EQ(picture.Width(), kWidth);
  ASSERT_EQ(picture.Height(), kHeight);
  EXPECT_NE(picture.Pixel(kWidth / 2, kHeight / 2), Color32Of(kColorWhite));  // the first fills are drawn
  const test::ResidentMeasure after = load(blankPath);
  const std::chrono::nanoseconds blank = (before.cpu + after.cpu) / 2;
  std::cout << "blank canvas " << blank.count() / 1000000 << " ms, " << kFills << " fills "
            << filled.cpu.count() / 1000000 << " ms of processor time\n";
  // About once the blank canvas in the release build and under the sanitizers (0.8 to 1.5 times
  // on a busy machine); playing every fill costs 3 to 5 times as much.
  EXPECT_LT(filled.cpu, 2 * blank);
  // Fills draw in place: no memory beyond the blank canvas's.
  if (test::kFreedMemoryReused) {
    EXPECT_LE(filled.peak, std::max(before.peak, after.peak) + 16 * test::kMiB);
  }
}

struct FillsOfSize {
  const char* name;
  bool emf;
  int width, height;
  MetafilePlayer::End end;
};

void PrintTo(const FillsOfSize& c, std::ostream* os) { *os << c.name; }

class MetafileBudget : public ::testing::TestWithParam<FillsOfSize> {};

TEST_P(MetafileBudget, PlaysEveryFillOfOrdinaryPicturesAndStopsHugeOnes) {
  const FillsOfSize& c = GetParam();
  const std::vector<uint8_t> file =
      c.emf ? EmfOfFills(c.width, c.height, kFills) : WmfOfFills(c.width, c.height, kFills);
  Bitmap target(c.width, c.height, PixelFormat::pf24bit);
  MetafilePlayer player(file, ParseMetafileHeader(file), target, Bounds(0, 0, c.width, c.height));
  player.Play();
  EXPECT_EQ(player.Ended(), c.end);
  // The last fill is blue; a playback stopped early leaves the first ones.
  const Color middle = target.GetPixel(c.width / 2, c.height / 2);
  if (c.end == MetafilePlayer::End::EndRecord)
    EXPECT_EQ(middle, kSecondColour);
  else
    EXPECT_TRUE(middle == kFirstColour || middle == kSecondColour);
}

using End = MetafilePlayer::End;
INSTANTIATE_TEST_SUITE_P(Sizes, MetafileBudget,
                         ::testing::Values(FillsOfSize{"wmf_1024x768", false, 1024, 768, End::EndRecord},
                                           FillsOfSize{"emf_1920x1080", true, 1920, 1080, End::EndRecord},
                                           FillsOfSize{"wmf_8192x4096", false, 8192, 4096, End::Budget},
                                           FillsOfSize{"emf_8192x4096", true, 8192, 4096, End::Budget}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vexlo
