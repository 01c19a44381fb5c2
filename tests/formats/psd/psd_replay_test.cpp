// Replays the PSD fuzz target over its corpus and the PSD fixtures, then a hostile sweep
// over every fixture: cut at every length (the generator's files) or in steps, header and
// section fields set to extreme values, and seeded random damage. Every input must come back
// normally; under the sanitizer build any read or write out of bounds fails.
#include <gtest/gtest.h>

#include <random>

#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/fuzz_replay.h"
#include "support/test_seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(PSDFuzzReplay, CorpusAndFixtures) {
  auto files = test::CorpusFiles(FUZZ_CORPUS);
  const auto fixtures = test::FixtureFiles("psd", ".psd");
  files.insert(files.end(), fixtures.begin(), fixtures.end());
  EXPECT_GE(test::ReplayFiles(&LLVMFuzzerTestOneInput, files), 40u);
}

// Offsets of the header's numbers, the three section lengths, the compression word and the
// first word after it.
std::vector<size_t> FieldOffsets(const Bytes& d) {
  std::vector<size_t> offsets = {4, 12, 14, 18, 22, 24};
  size_t pos = 26;
  for (int section = 0; section < 3 && pos + 4 <= d.size(); ++section) {
    offsets.push_back(pos);
    pos += 4 + (uint32_t(d[pos]) << 24 | uint32_t(d[pos + 1]) << 16 | uint32_t(d[pos + 2]) << 8 | d[pos + 3]);
  }
  offsets.push_back(pos);
  offsets.push_back(pos + 2);
  return offsets;
}

TEST(PSDFuzzReplay, HostileSweep) {
  const uint32_t values[] = {0, 1, 2, 3, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0xFFFFFFFF};
  const uint32_t seed = test::TestSeed();
  std::mt19937 rng(seed);
  const auto files = test::FixtureFiles("psd", ".psd");
  ASSERT_GE(files.size(), 40u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.string() + " seed " + std::to_string(seed));
    const Bytes d = test::ReadBytes(file);
    if (file.parent_path().filename() == "gen") {
      test::ReplayTruncations(&LLVMFuzzerTestOneInput, d);
    } else {
      for (size_t n = 0; n < d.size(); n += n < 300 ? 1 : 97) LLVMFuzzerTestOneInput(d.data(), n);
    }
    for (size_t offset : FieldOffsets(d))
      for (uint32_t v : values)
        for (size_t width : {2u, 4u}) {
          if (offset + width > d.size()) continue;
          Bytes m = d;
          for (size_t i = 0; i < width; ++i) m[offset + i] = uint8_t(v >> (8 * (width - 1 - i)));
          LLVMFuzzerTestOneInput(m.data(), m.size());
        }
    test::ReplayDamaged(&LLVMFuzzerTestOneInput, d, rng, test::Damage{60, 8, false});
  }
}

}  // namespace
}  // namespace vexlo
