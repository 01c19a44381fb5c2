// Replays the chunk-framing fuzz target over the seed corpus (tests/fixtures/make_png.sh), every
// truncation and many corruptions of a file; and the fault files end in their own clean error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "platform/stream.h"
#include "png_chunk_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace vexlo {
namespace {

const std::string kCorpus = VEXLO_FIXTURE_DIR "/png";

std::vector<uint8_t> ReadFile(const std::string& path) {
  MemoryStream ms;
  ms.LoadFromFile(path);
  return ms.Data();
}

TEST(PngChunkReplay, FaultFilesEndInTheirError) {
  struct Case {
    const char* file;
    const std::type_info* error;  // nullptr: reads to IEND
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
    const std::string path = kCorpus + "/" + c.file;
    // pngcheck, an independent checker, agrees on which files are bad.
    const int check = std::system(("pngcheck -q " + path + " >/dev/null 2>&1").c_str());
    EXPECT_EQ(check == 0, c.error == nullptr) << "pngcheck on " << c.file;
    const std::vector<uint8_t> data = ReadFile(path);
    TPNGObject png;
    try {
      const uint32_t n = WalkPngChunks(data.data(), data.size(), png);
      EXPECT_EQ(c.error, nullptr) << c.file << " was read";
      EXPECT_EQ(n, c.chunks) << c.file;
    } catch (const Exception& e) {
      ASSERT_NE(c.error, nullptr) << c.file << ": " << e.what();
      EXPECT_EQ(typeid(e), *c.error) << c.file << ": " << e.what();
    }
  }
}

TEST(PngChunkReplay, WalkKeepsChunkData) {
  const std::vector<uint8_t> data = ReadFile(kCorpus + "/text_chunks.png");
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
  namespace fs = std::filesystem;
  ASSERT_TRUE(fs::is_directory(kCorpus)) << kCorpus;
  const uint32_t seed = 1214;
  std::mt19937 rng(seed);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".png") continue;
    ++files;
    const std::vector<uint8_t> data = ReadFile(entry.path().string());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    for (size_t cut = 0; cut < data.size(); ++cut) LLVMFuzzerTestOneInput(data.data(), cut);
    for (int round = 0; round < 300 && !data.empty(); ++round) {
      std::vector<uint8_t> bad = data;
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int f = 0; f < flips; ++f) bad[rng() % bad.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
      LLVMFuzzerTestOneInput(bad.data(), bad.size());
    }
  }
  EXPECT_GE(files, 10u);
}

}  // namespace
}  // namespace vexlo
