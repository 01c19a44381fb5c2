// Replays the WBMP fuzz target over its corpus, then a hostile sweep: written files cut at
// every length, their headers given extreme integers, and seeded random damage. Every input
// must come back normally; under the sanitizer build any read past the data fails.
#include <gtest/gtest.h>

#include <random>

#include "formats/wbmp/multi_byte_int.h"
#include "platform/stream.h"
#include "support/fuzz_replay.h"
#include "support/test_seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

// A type-0 file of Width x Height with seeded random rows.
Bytes Written(uint32_t width, uint32_t height, uint32_t seed) {
  MemoryStream ms;
  for (uint32_t v : {0u, 0u, width, height}) WriteMultiByteInt(ms, v);
  std::mt19937 rng(seed);
  for (uint32_t n = (width + 7) / 8 * height; n > 0; --n) ms.WriteU8(uint8_t(rng()));
  return ms.Data();
}

TEST(WBMPFuzzReplay, Corpus) { EXPECT_GE(test::ReplayFiles(&LLVMFuzzerTestOneInput, test::CorpusFiles(FUZZ_CORPUS)), 5u); }

TEST(WBMPFuzzReplay, HostileSweep) {
  const uint32_t seed = test::TestSeed();
  std::mt19937 rng(seed);
  for (const Bytes& d : {Written(10, 2, 1), Written(200, 3, 2), Written(1, 17, 3), Written(129, 1, 4)}) {
    test::ReplayTruncations(&LLVMFuzzerTestOneInput, d);
    test::ReplayDamaged(&LLVMFuzzerTestOneInput, d, rng, test::Damage{});
  }
  const Bytes integers[] = {{0x00},
                            {0x7F},
                            {0x81, 0x00},
                            {0xC0, 0x80, 0x80, 0x00},
                            {0xC0, 0x80, 0x80, 0x01},
                            {0x8F, 0xFF, 0xFF, 0xFF, 0x7F},
                            {0x90, 0x80, 0x80, 0x80, 0x00},
                            {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}};
  for (const Bytes& w : integers)
    for (const Bytes& h : integers) {
      Bytes d = {0x00, 0x00};
      d.insert(d.end(), w.begin(), w.end());
      d.insert(d.end(), h.begin(), h.end());
      d.insert(d.end(), {0xAA, 0x55, 0xFF});
      LLVMFuzzerTestOneInput(d.data(), d.size());
    }
}

}  // namespace
}  // namespace vexlo
