/*
 * Builds the CRC-32 table once in a function-local static and updates the CRC byte by byte through
 * it. ChunkCrc starts at all ones, chains the type and then the data, and complements the result.
 */
#include "formats/png/png_crc.h"

#include <array>

namespace vexlo {

namespace {

std::array<uint32_t, 256> BuildTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

}  // namespace

const uint32_t* ChunkCrcTable() {
  static const std::array<uint32_t, 256> table = BuildTable();
  return table.data();
}

uint32_t ChunkCrcUpdate(uint32_t crc, const uint8_t* bytes, size_t count) {
  const uint32_t* table = ChunkCrcTable();
  for (size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 255] ^ (crc >> 8);
  return crc;
}

uint32_t ChunkCrc(const uint8_t type[4], const uint8_t* data, size_t count) {
  uint32_t crc = ChunkCrcUpdate(0xFFFFFFFFu, type, 4);
  // Zero-length data is never read, so it may be null.
  if (count != 0) crc = ChunkCrcUpdate(crc, data, count);
  return ~crc;
}

}  // namespace vexlo
