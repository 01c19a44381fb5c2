// Replays a fuzz target over its seed corpus (FUZZ_CORPUS, a folder of the
// fixtures) and over seeded random damage of every seed: each input must
// return normally (the target swallows only our own exceptions).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "test_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(FuzzReplay, CorpusAndDamagedCorpus) {
  const std::filesystem::path dir = std::filesystem::path(VEXLO_FIXTURE_DIR) / FUZZ_CORPUS;
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no corpus at " << dir;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  const uint32_t seed = 77;
  std::mt19937 rng(seed);
  for (const auto& f : files) {
    SCOPED_TRACE(f.string());
    const std::vector<uint8_t> data = vexlo::test::ReadAll(f.string());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    for (int iter = 0; iter < 150; ++iter) {
      std::vector<uint8_t> d = data;
      const int edits = 1 + int(rng() % 8);
      for (int e = 0; e < edits && !d.empty(); ++e) {
        const size_t pos = rng() % d.size();
        switch (rng() % 4) {
          case 0: d[pos] = uint8_t(rng()); break;
          case 1: d[pos] ^= uint8_t(1u << (rng() % 8)); break;
          case 2: d[pos] = 0xFF; break;
          default: d.resize(pos); break;
        }
      }
      LLVMFuzzerTestOneInput(d.data(), d.size());
    }
  }
  SUCCEED() << "seed " << seed;
}

}  // namespace
