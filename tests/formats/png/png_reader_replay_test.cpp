// The PNG reader's fuzz target over its corpus (the generated files), and a hostile sweep: every
// truncation and seeded damage of a few files and the pictures whose header asks for the most,
// each input with a bound on its processor time and on the heap it holds at its peak
// (support/heap_meter.h: this program counts every operator new).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "platform/stream.h"
#include "png_crc_repair.h"
#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/fuzz_replay.h"
#include "support/heap_meter.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

// Per input: the processor time a hang or quadratic work would pass (the slowest input takes
// 0.2 s, 0.5 s under the sanitizers), and the heap the files below need (the largest text the
// reader inflates is 16 MiB).
constexpr auto kCpuBound = std::chrono::seconds(10);
constexpr int64_t kHeapBound = int64_t{64} << 20;

// The fuzz target within the bounds, for the replay helpers.
int BoundedTarget(const uint8_t* data, size_t size) {
  test::ExpectBoundedRun(&LLVMFuzzerTestOneInput, data, size, kCpuBound, kHeapBound);
  return 0;
}

std::vector<uint8_t> ReaderFixture(const std::string& name) { return test::ReadFixture("png_reader/" + name); }

TEST(PngReaderFuzzReplay, Corpus) {
  std::vector<std::filesystem::path> files = test::FixtureFiles("png_reader", ".png");
  const std::vector<std::filesystem::path> chunks = test::FixtureFiles("png", ".png");
  files.insert(files.end(), chunks.begin(), chunks.end());
  EXPECT_GE(test::ReplayFiles(&BoundedTarget, files), 150u);
}

TEST(PngHostile, EveryTruncationAndSeededDamage) {
  const char* files[] = {"t2_d8_33x5_adam7.png", "split_idat_zero_length.png", "trns_palette8_interlaced.png",
                         "ancillary_chunks.png", "t0_d2_33x5_plain.png", "t6_d16_7x9_adam7.png"};
  const uint32_t seed = 4242;
  std::mt19937 rng(seed);
  for (const char* file : files) {
    SCOPED_TRACE(std::string(file) + ", seed " + std::to_string(seed));
    const std::vector<uint8_t> data = ReaderFixture(file);
    ASSERT_GT(data.size(), 100u);
    test::ReplayTruncations(&BoundedTarget, data);
    test::ReplayDamaged(&BoundedTarget, data, rng, test::Damage{400, 4, false});
  }
}

// Headers that ask for the most: refused, or allocated within the pixel cap, before any row.
TEST(PngHostile, LargeHeadersAndBombs) {
  // 65535 x 65535 RGBA would be 16 GiB: refused before anything is allocated.
  const std::vector<uint8_t> huge = ReaderFixture("ihdr_65535x65535.png");
  const test::RunMeasure m = test::MeasureRun([&] { LLVMFuzzerTestOneInput(huge.data(), huge.size()); });
  EXPECT_LT(m.peak, int64_t{1} << 20);
  for (const char* file : {"ihdr_70000_wide.png", "ihdr_twice.png", "ztxt_64_mib.png", "zlib_ends_early_long_idat.png",
                           "idat_above_65535.png", "zlib_preset_dictionary.png"}) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> data = ReaderFixture(file);
    BoundedTarget(data.data(), data.size());
  }
}

// The fuzz target's second reading: CRCs made right let changed chunk data through the check.
TEST(PngCrcRepair, MakesEveryFramedChunkCrcRight) {
  const std::vector<uint8_t> good = ReaderFixture("ancillary_chunks.png");
  EXPECT_EQ(test::WithChunkCrcs(good.data(), good.size()), good);
  const std::string text = "A frame";
  const auto at = std::search(good.begin(), good.end(), text.begin(), text.end());
  ASSERT_NE(at, good.end());
  std::vector<uint8_t> changed = good;
  changed[static_cast<size_t>(at - good.begin())] = 'B';
  auto load = [](const std::vector<uint8_t>& data) {
    MemoryStream ms(data);
    TPNGObject png;
    png.LoadFromStream(ms);
  };
  EXPECT_THROW(load(changed), EPngInvalidCRC);
  const std::vector<uint8_t> repaired = test::WithChunkCrcs(changed.data(), changed.size());
  EXPECT_NO_THROW(load(repaired));
  // pngcheck, an independent checker, finds every CRC right.
  test::TempDir dir;
  test::WriteBytes(dir.File("repaired.png"), repaired);
  EXPECT_EQ(test::RunTool("pngcheck -q " + dir.File("repaired.png")).status, 0);
  // The changed chunk cut by the end of the data is left as it is.
  const std::vector<uint8_t> cut(changed.begin(), changed.begin() + (at - good.begin()) + 9);  // in its CRC
  EXPECT_EQ(test::WithChunkCrcs(cut.data(), cut.size()), cut);
}

}  // namespace
}  // namespace vexlo
