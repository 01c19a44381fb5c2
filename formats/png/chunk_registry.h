#pragma once
// The chunk class registry: the class of a chunk is found by its four type bytes alone (exact,
// case-sensitive); a type with no registered class gets a plain TChunk, which keeps its data.
// Filled at start-up from the main thread; not locked.

#include <memory>
#include <string_view>
#include <vector>

#include "formats/png/png_chunk.h"

namespace vexlo {

using ChunkFactory = std::unique_ptr<TChunk> (*)(TPNGObject* owner);

struct ChunkClass {
  std::string_view Name;
  ChunkFactory Create;
};

// Appends a class; a later class of the same name is never chosen (the first match wins).
void RegisterChunkClass(const ChunkClass& chunkClass);
template <class T>
void RegisterChunkClass() {
  RegisterChunkClass(ChunkClass{T::kName, [](TPNGObject* owner) -> std::unique_ptr<TChunk> {
                                  return std::make_unique<T>(owner);
                                }});
}

// IEND, IHDR, IDAT, PLTE, gAMA, tRNS, tIME, tEXt, zTXt, in this order.
void RegisterStandardChunks();
void FreeChunkClasses();
const std::vector<ChunkClass>& RegisteredChunkClasses();

// A chunk of the first registered class named type (else a TChunk), owned by owner, with
// ChunkType set to type.
std::unique_ptr<TChunk> NewChunkByName(TPNGObject* owner, const ChunkType& type);

}  // namespace vexlo
