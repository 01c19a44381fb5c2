// The metafile reader's fuzz target over its corpus (the metafile fixtures), and a hostile
// sweep: every truncation and seeded damage of the scene files, each input with a bound on its
// processor time and on the heap it holds at its peak (support/heap_meter.h).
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
// 25 ms under the sanitizers), and a heap of a few copies of the file (the player's work is
// bounded by the small target it draws on).
constexpr auto kCpuBound = std::chrono::seconds(2);
constexpr int64_t kHeapBound = int64_t{8} << 20;

int BoundedTarget(const uint8_t* data, size_t size) {
  test::ExpectBoundedRun(&LLVMFuzzerTestOneInput, data, size, kCpuBound, kHeapBound);
  return 0;
}

TEST(MetafileFuzzReplay, Corpus) {
  EXPECT_GE(test::ReplayFiles(&BoundedTarget, test::FixtureFiles("loaders/metafile")), 10u);
}

TEST(MetafileHostile, EveryTruncationAndSeededDamage) {
  const uint32_t seed = 2627;
  std::mt19937 rng(seed);
  for (const char* file : {"scene_placeable.wmf", "scene_plain.wmf", "scene.emf", "scene_moved.emf"}) {
    SCOPED_TRACE(std::string(file) + ", seed " + std::to_string(seed));
    const std::vector<uint8_t> data = test::ReadFixture(std::string("loaders/metafile/") + file);
    ASSERT_GT(data.size(), 300u);
    test::ReplayTruncations(&BoundedTarget, data);
    test::ReplayDamaged(&BoundedTarget, data, rng, test::Damage{500, 4, false});
  }
}

}  // namespace
}  // namespace vexlo
