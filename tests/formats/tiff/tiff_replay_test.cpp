// Replays the TIFF fuzz target over its corpus and the TIFF fixtures (libtiff's compressions,
// strips and tiles), then a hostile sweep: the fixtures cut at every length up to their first
// strip and in steps after it, and seeded random damage. Every input must come back normally;
// under the sanitizer build any read or write out of bounds fails.
#include <gtest/gtest.h>

#include <random>

#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/fuzz_replay.h"
#include "support/test_seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

TEST(TIFFFuzzReplay, CorpusAndFixtures) {
  auto files = test::CorpusFiles(FUZZ_CORPUS);
  const auto fixtures = test::FixtureFiles("loaders/tiff", ".tif");
  files.insert(files.end(), fixtures.begin(), fixtures.end());
  EXPECT_GE(test::ReplayFiles(&LLVMFuzzerTestOneInput, files), 20u);
}

TEST(TIFFFuzzReplay, HostileSweep) {
  const uint32_t seed = test::TestSeed();
  std::mt19937 rng(seed);
  auto files = test::CorpusFiles(FUZZ_CORPUS);
  const auto fixtures = test::FixtureFiles("loaders/tiff", ".tif");
  files.insert(files.end(), fixtures.begin(), fixtures.end());
  for (const auto& file : files) {
    SCOPED_TRACE(file.string() + " seed " + std::to_string(seed));
    const std::vector<uint8_t> d = test::ReadBytes(file);
    for (size_t n = 0; n < d.size(); n += n < 512 ? 1 : 61) LLVMFuzzerTestOneInput(d.data(), n);
    test::ReplayDamaged(&LLVMFuzzerTestOneInput, d, rng, test::Damage{40, 6, false});
  }
}

}  // namespace
}  // namespace vexlo
