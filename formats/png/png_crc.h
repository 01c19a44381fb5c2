#pragma once
// CRC-32 of PNG chunks: reflected polynomial EDB88320. A chunk's CRC starts from all ones, runs
// over the four type bytes and then the data, and is complemented.

#include <cstddef>
#include <cstdint>

namespace vexlo {

// The 256-entry table, built on first use.
const uint32_t* ChunkCrcTable();

// crc := table[(crc xor byte) and 255] xor (crc shr 8) over the bytes; no pre- or post-inversion.
uint32_t ChunkCrcUpdate(uint32_t crc, const uint8_t* bytes, size_t count);

// The stored CRC of a chunk of this type and data.
uint32_t ChunkCrc(const uint8_t type[4], const uint8_t* data, size_t count);

}  // namespace vexlo
