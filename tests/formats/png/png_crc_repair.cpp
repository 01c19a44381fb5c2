#include "png_crc_repair.h"

#include "formats/png/png_crc.h"

namespace vexlo::test {

namespace {

uint32_t LoadU32BE(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

}  // namespace

std::vector<uint8_t> WithChunkCrcs(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out(data, data + size);
  size_t pos = 8;
  // A chunk is its length, type, data and CRC (12 bytes besides the data).
  while (pos + 12 <= size) {
    const uint32_t length = LoadU32BE(data + pos);
    if (length > size - pos - 12) break;
    const uint32_t crc = ChunkCrc(data + pos + 4, data + pos + 8, length);
    uint8_t* stored = out.data() + pos + 8 + length;
    for (int i = 0; i < 4; ++i) stored[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    pos += size_t{length} + 12;
  }
  return out;
}

}  // namespace vexlo::test
