// The icon reader's fuzz target over its corpus (the icon files of the loader fixtures), and a
// hostile sweep: every truncation and seeded damage of a few files, each input with a bound on
// its processor time and on the heap it holds at its peak (support/heap_meter.h).
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/fuzz_replay.h"
#include "support/heap_meter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

// Per input: the processor time a hang or quadratic work would pass (the slowest input takes
// 50 ms under the sanitizers), and the heap of the largest images a file may keep (2^24 pixels
// at 4 bytes, and their masks and copies while drawing).
constexpr auto kCpuBound = std::chrono::seconds(2);
constexpr int64_t kHeapBound = int64_t{160} << 20;

int BoundedTarget(const uint8_t* data, size_t size) {
  test::ExpectBoundedRun(&LLVMFuzzerTestOneInput, data, size, kCpuBound, kHeapBound);
  return 0;
}

TEST(IconFuzzReplay, Corpus) {
  std::vector<std::filesystem::path> files = test::FixtureFiles("loaders/ico");
  const auto icotool = test::FixtureFiles("loaders/icotool", ".ico");
  files.insert(files.end(), icotool.begin(), icotool.end());
  EXPECT_GE(test::ReplayFiles(&BoundedTarget, files), 20u);
}

TEST(IconHostile, EveryTruncationAndSeededDamage) {
  const char* files[] = {"ico/choice_48_of_four.ico", "ico/png_entry.ico", "ico/mono_16.ico", "ico/short_colour_table.ico"};
  const uint32_t seed = 2626;
  std::mt19937 rng(seed);
  for (const char* file : files) {
    SCOPED_TRACE(std::string(file) + ", seed " + std::to_string(seed));
    std::vector<uint8_t> data = test::ReadFixture(std::string("loaders/") + file);
    ASSERT_GT(data.size(), 100u);
    // The large PNG image's truncations are many: its directory and header are what matter.
    if (data.size() > 4096) data.resize(4096);
    test::ReplayTruncations(&BoundedTarget, data);
    test::ReplayDamaged(&BoundedTarget, data, rng, test::Damage{300, 4, false});
  }
}

}  // namespace
}  // namespace vexlo
