#pragma once
// Reading the frame of a PNG file: the signature and, before each chunk, its length and type.
// The chunk's data and CRC are read by its LoadChunk.

#include <cstdint>

#include "formats/png/png_chunk.h"

namespace vexlo {

class Stream;

// Reads 8 bytes and compares them with the signature; a difference or a shorter stream raises
// EPNGInvalidFileHeader.
void ReadPngSignature(Stream& stream);

// Reads a chunk's length (big-endian) and type; fewer than 8 bytes left raise EPngUnexpectedEnd.
void ReadChunkHeader(Stream& stream, uint32_t& length, ChunkType& type);

}  // namespace vexlo
