/*
 * Reads the PNG signature and the 8-byte header before each chunk, raising PNG errors on a short
 * read or a signature mismatch.
 */
#include "formats/png/chunk_framing.h"

#include <cstring>

#include "formats/png/png_errors.h"
#include "formats/png/png_io.h"
#include "formats/png/png_object.h"
#include "platform/stream.h"

namespace vexlo {

void ReadPngSignature(Stream& stream) {
  uint8_t bytes[8];
  if (stream.Read(bytes, 8) != 8 || std::memcmp(bytes, kPngSignature, 8) != 0)
    RaisePngError<EPNGInvalidFileHeader>(kPngInvalidFileHeader);
}

void ReadChunkHeader(Stream& stream, uint32_t& length, ChunkType& type) {
  uint8_t bytes[8];
  if (stream.Read(bytes, 8) != 8) RaisePngError<EPngUnexpectedEnd>(kPngUnexpectedEnd);
  // The length is taken as it stands, with no check here.
  length = LoadU32BE(bytes);
  std::memcpy(type.data(), bytes + 4, 4);
}

}  // namespace vexlo
