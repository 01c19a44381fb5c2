// Replays the GIF fixtures, fault files included, through the fuzz target, as they are and with
// seeded random damage, and checks that each fault file ends in its clean error.
#include <gtest/gtest.h>

#include <random>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/fuzz_replay.h"
#include "support/test_seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

TEST(GIFFuzzReplay, EveryFixtureAndDamagedCopies) {
  const auto files = test::FixtureFiles("gif");
  ASSERT_GE(files.size(), 5u);
  const uint32_t seed = test::TestSeed();
  std::mt19937 rng(seed);
  for (const auto& file : files) {
    SCOPED_TRACE(file.string() + " seed " + std::to_string(seed));
    const std::vector<uint8_t> d = test::ReadBytes(file);
    LLVMFuzzerTestOneInput(d.data(), d.size());
    test::ReplayDamaged(&LLVMFuzzerTestOneInput, d, rng, test::Damage{200, 6, false});
  }
}

// Files fuzzing found: large frames their data do not reach (each cost up to a second).
TEST(GIFFuzzReplay, Findings) {
  EXPECT_GE(test::ReplayFiles(&LLVMFuzzerTestOneInput, test::CorpusFiles(GIF_FINDINGS)), 6u);
}

TEST(GIFFaultFiles, EndInTheirError) {
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {{"lzw_cycle.gif", "Circular decoder table entry"},
                        {"code_size_12.gif", "Invalid GIF data"},
                        {"huge_frame.gif", "Invalid image dimensions"},
                        {"unknown_extension.gif", "Unknown extension type"},
                        {"sub_block_past_end.gif", ""},
                        {"junk_block.gif", ""}};
  for (const auto& c : cases) {
    TGIFPicture gif;
    std::string error;
    try {
      gif.LoadFromFile(test::FixturePath(std::string("gif/") + c.file));
    } catch (const GIFException& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.file;
  }
}

}  // namespace
}  // namespace vexlo
