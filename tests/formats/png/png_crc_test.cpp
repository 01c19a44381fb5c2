/*
 * Checks the chunk CRC against known chunk values and against zlib's crc32 on random data, and
 * pins two entries of the lookup table.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "formats/png/png_crc.h"

namespace vexlo {
namespace {

TEST(PngCrc, KnownChunks) {
  const uint8_t iend[4] = {'I', 'E', 'N', 'D'};
  // IEND has no data, so a null data pointer with zero length is accepted.
  EXPECT_EQ(ChunkCrc(iend, nullptr, 0), 0xAE426082u);
  const uint8_t ihdr[4] = {'I', 'H', 'D', 'R'};
  const uint8_t oneByOne[13] = {0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0};
  EXPECT_EQ(ChunkCrc(ihdr, oneByOne, 13), 0x907753DEu);
  const uint8_t twoByOne[13] = {0, 0, 0, 2, 0, 0, 0, 1, 8, 2, 0, 0, 0};
  EXPECT_EQ(ChunkCrc(ihdr, twoByOne, 13), 0x7B40E8DDu);
}

TEST(PngCrc, MatchesZlibOnSeededData) {
  const uint32_t seed = 20261214;
  std::mt19937 rng(seed);
  for (int round = 0; round < 50; ++round) {
    std::vector<uint8_t> bytes(rng() % 3000);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    // ChunkCrcUpdate works on the register without the final inversion, so starting from all ones
    // and inverting gives the CRC-32 that zlib computes.
    const uint32_t ours = ~ChunkCrcUpdate(0xFFFFFFFFu, bytes.data(), bytes.size());
    const uint32_t ref = static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    ASSERT_EQ(ours, ref) << "seed " << seed << " round " << round;
  }
  EXPECT_EQ(ChunkCrcTable()[1], 0x77073096u);
  EXPECT_EQ(ChunkCrcTable()[255], 0x2D02EF8Du);
}

}  // namespace
}  // namespace vexlo
