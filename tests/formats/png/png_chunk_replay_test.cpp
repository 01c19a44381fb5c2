// Replays the chunk-framing fuzz target over the seed corpus (tests/fixtures/make_png.sh), every
// truncation and many corruptions of a file; and the fault files end in their own clean error.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "png_chunk_walk.h"
#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/fuzz_replay.h"
#include "support/tool_runner.h"

// Defined in the fuzz target file, which is built into this test, so the replay calls the same
// entry a fuzzer would.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

// Each fixture is checked two ways: an outside checker's exit status must agree with whether an
// error is expected, and the walk must either return the expected chunk count or throw exactly the
// expected exception type.
TEST(PngChunkReplay, FaultFilesEndInTheirError) {
  struct Case {
    const char* file;
    const std::type_info* error;  // nullptr: reads to IEND
    // Chunk count returned by the walk, IEND included; it is checked only when no error is
    // expected.
    uint32_t chunks;
  };
  const Case cases[] = {
      {"rgb8.png", nullptr, 3},
      {"text_chunks.png", nullptr, 6},
      {"idat_split.png", nullptr, 4},
      {"palette4_trns.png", nullptr, 5},
      {"bad_signature.png", &typeid(EPNGInvalidFileHeader), 0},
      {"chunk_length_ffffffff.png", &typeid(EPngUnexpectedEnd), 0},
      {"chunk_length_80000000.png", &typeid(EPngUnexpectedEnd), 0},
      {"chunk_length_beyond_end.png", &typeid(EPngUnexpectedEnd), 0},
      {"chunk_crc_flipped.png", &typeid(EPngInvalidCRC), 0},
      {"truncated_in_length.png", &typeid(EPngUnexpectedEnd), 0},
      {"truncated_before_iend.png", &typeid(EPngUnexpectedEnd), 0},
  };
  for (const Case& c : cases) {
    const std::string path = test::FixturePath(std::string("png/") + c.file);
    // pngcheck, an independent checker, agrees on which files are bad.
    const int check = test::RunTool("pngcheck -q " + path).status;
    EXPECT_EQ(check == 0, c.error == nullptr) << "pngcheck on " << c.file;
    const std::vector<uint8_t> data = test::ReadBytes(path);
    TPNGObject png;
    try {
      const uint32_t n = WalkPngChunks(data.data(), data.size(), png);
      EXPECT_EQ(c.error, nullptr) << c.file << " was read";
      EXPECT_EQ(n, c.chunks) << c.file;
    } catch (const Exception& e) {
      // ASSERT stops the test at the first file that throws when it should have been read.
      ASSERT_NE(c.error, nullptr) << c.file << ": " << e.what();
      // typeid of the caught reference gives its dynamic type, so a subclass of the expected error
      // does not pass.
      EXPECT_EQ(typeid(e), *c.error) << c.file << ": " << e.what();
    }
  }
}

// The unknown type abCD is kept as a plain TChunk with its one data byte, while the first chunk is
// built as an IHDR object.
TEST(PngChunkReplay, WalkKeepsChunkData) {
  const std::vector<uint8_t> data = test::ReadFixture("png/text_chunks.png");
  TPNGObject png;
  WalkPngChunks(data.data(), data.size(), png);
  ASSERT_EQ(png.Chunks.Count(), 6u);
  TChunk* unknown = png.Chunks.Item(3);
  EXPECT_EQ(typeid(*unknown), typeid(TChunk));
  EXPECT_EQ(ChunkTypeText(unknown->Type()), "abCD");
  ASSERT_EQ(unknown->DataSize(), 1u);
  EXPECT_EQ(unknown->Data()[0], 'x');
  EXPECT_NE(dynamic_cast<TChunkIHDR*>(png.Chunks.Item(0)), nullptr);
}

TEST(PngChunkReplay, CorpusTruncationsAndCorruptions) {
  // A fixed seed makes the damaged inputs the same on each run, so a failure can be replayed; the
  // test passes as long as nothing crashes, since the entry swallows the library's errors.
  const uint32_t seed = 1214;
  std::mt19937 rng(seed);
  const auto files = test::FixtureFiles("png", ".png");
  for (const auto& file : files) {
    const std::vector<uint8_t> data = test::ReadBytes(file);
    LLVMFuzzerTestOneInput(data.data(), data.size());
    test::ReplayTruncations(&LLVMFuzzerTestOneInput, data);
    test::ReplayDamaged(&LLVMFuzzerTestOneInput, data, rng, {.rounds = 300, .max_edits = 4, .flips_only = true});
  }
  // Guards against an empty or missing corpus, which would let the loop pass without testing
  // anything.
  EXPECT_GE(files.size(), 10u);
}

}  // namespace
}  // namespace vexlo
