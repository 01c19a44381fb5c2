/*
 * Walks a byte buffer as PNG chunks: it checks the signature, then reads each chunk's length and
 * type, builds the registered class for that type, adds it to the object and loads data and CRC
 * through the base framing until IEND.
 */
#include "png_chunk_walk.h"

#include <vector>

#include "formats/png/chunk_framing.h"
#include "formats/png/chunk_registry.h"
#include "formats/png/png_object.h"
#include "platform/stream.h"

namespace vexlo {

uint32_t WalkPngChunks(const uint8_t* data, size_t size, TPNGObject& png) {
  // Registration runs only when the list is empty, so repeated fuzz runs reuse it.
  if (RegisteredChunkClasses().empty()) RegisterStandardChunks();
  MemoryStream stream(std::vector<uint8_t>(data, data + size));
  png.DropChunks();
  ReadPngSignature(stream);
  for (;;) {
    uint32_t length;
    ChunkType type;
    ReadChunkHeader(stream, length, type);
    std::unique_ptr<TChunk> chunk = NewChunkByName(&png, type);
    TChunk* raw = chunk.get();
    png.Chunks.Add(std::move(chunk));
    // Every chunk of the walk goes through the base framing (data and CRC).
    raw->TChunk::LoadChunk(stream, type, length);
    if (ChunkTypeText(type) == "IEND") break;
  }
  return png.Chunks.Count();
}

}  // namespace vexlo
