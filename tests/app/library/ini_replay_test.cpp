// Replays the ini fuzz target over its corpus (an Images Library index, a settings file and odd
// ini texts), then a hostile sweep: every truncation and seeded random damage of each file, and
// texts of extreme shape. The target itself checks that written text reads back to itself and
// that every index row is found by its key; a broken promise ends the program.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/file_io.h"
#include "support/fuzz_replay.h"
#include "support/test_seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

int Text(const std::string& text) {
  return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(IniFuzzReplay, Corpus) { EXPECT_GE(test::ReplayFiles(&LLVMFuzzerTestOneInput, test::CorpusFiles(FUZZ_CORPUS)), 5u); }

TEST(IniFuzzReplay, HostileSweep) {
  const uint32_t seed = test::TestSeed();
  std::mt19937 rng(seed);
  for (const auto& file : test::CorpusFiles(FUZZ_CORPUS)) {
    SCOPED_TRACE(file.string() + " seed " + std::to_string(seed));
    const std::vector<uint8_t> d = test::ReadBytes(file);
    test::ReplayTruncations(&LLVMFuzzerTestOneInput, d);
    test::ReplayDamaged(&LLVMFuzzerTestOneInput, d, rng, test::Damage{200, 6, false});
  }
  std::string sections, repeated, keys;
  for (int i = 0; i < 2000; ++i) {
    sections += "[s" + std::to_string(i) + "]\nName=n\n";
    repeated += i % 2 ? "[a]\nk=1\n" : "[A]\r\nK=2\r\n";
    keys += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  }
  const std::vector<std::string> texts = {"",
                                          "\n\n\r\n",
                                          "[]\n[ ]\n[[x]]\n=\n==\n[a",
                                          std::string(100000, '['),
                                          std::string(100000, '='),
                                          "[Normal]\n" + std::string(100000, 'x') + "=1",
                                          "[x]\r\r\rk=\r",
                                          std::string("a\0b=\0\n[\0]\n", 11),
                                          "[Normal]\nFrameRate=$FFFFFFFF\nAspectRatio=-0x80000000\n",
                                          sections,
                                          repeated,
                                          "[Normal]\n" + keys};
  for (const std::string& text : texts) Text(text);
}

}  // namespace
}  // namespace vexlo
