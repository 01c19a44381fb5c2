// Replays a fuzz target over its seed corpus (FUZZ_CORPUS, a folder of the
// fixtures) and over seeded random damage of every seed, then over the inputs
// fuzzing found (FUZZ_FINDINGS, a folder of the sources, when defined): each
// input must return normally (the target swallows only our own exceptions).
// FUZZ_SUITE names the suite after the parser.
#include <gtest/gtest.h>

#include <random>

#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/fuzz_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(FUZZ_SUITE, CorpusAndDamagedCorpus) {
  const auto files = vexlo::test::FixtureFiles(FUZZ_CORPUS);
  const uint32_t seed = 77;
  std::mt19937 rng(seed);
  for (const auto& f : files) {
    SCOPED_TRACE(f.string());
    const std::vector<uint8_t> data = vexlo::test::ReadBytes(f);
    LLVMFuzzerTestOneInput(data.data(), data.size());
    vexlo::test::ReplayDamaged(&LLVMFuzzerTestOneInput, data, rng, {.rounds = 150, .max_edits = 8});
  }
  SUCCEED() << "seed " << seed;
}

#ifdef FUZZ_FINDINGS
TEST(FUZZ_SUITE, Findings) {
  EXPECT_GT(vexlo::test::ReplayFiles(&LLVMFuzzerTestOneInput, vexlo::test::CorpusFiles(FUZZ_FINDINGS)), 0u);
}
#endif

}  // namespace
