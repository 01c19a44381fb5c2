// Replays the GIF fixtures, fault files included, through the fuzz target,
// and checks that each fault file ends in its clean error.
#include <gtest/gtest.h>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "support/fuzz_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

const std::string kDir = std::string(VEXLO_FIXTURE_DIR) + "/gif/";

TEST(GIFFuzzReplay, EveryFixture) {
  EXPECT_GE(test::ReplayFiles(&LLVMFuzzerTestOneInput, test::CorpusFiles(kDir)), 5u);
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
      gif.LoadFromFile(kDir + c.file);
    } catch (const GIFException& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.file;
  }
}

}  // namespace
}  // namespace vexlo
