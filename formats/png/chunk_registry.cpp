/*
 * Keeps the registered chunk classes in one function-local vector. NewChunkByName scans it in
 * registration order and falls back to a plain TChunk when no name matches. RegisterStandardChunks
 * must run before lookups can find the standard classes. After FreeChunkClasses, every lookup
 * yields a plain TChunk.
 */
#include "formats/png/chunk_registry.h"

#include "formats/png/chunk_gama.h"
#include "formats/png/chunk_idat.h"
#include "formats/png/chunk_iend.h"
#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_plte.h"
#include "formats/png/chunk_text.h"
#include "formats/png/chunk_time.h"
#include "formats/png/chunk_trns.h"

namespace vexlo {

namespace {
// The vector is built on the first call to this function, so any registration during start-up
// finds it constructed.
std::vector<ChunkClass>& Classes() {
  static std::vector<ChunkClass> classes;
  return classes;
}
}  // namespace

void RegisterChunkClass(const ChunkClass& chunkClass) { Classes().push_back(chunkClass); }

void RegisterStandardChunks() {
  RegisterChunkClass<TChunkIEND>();
  RegisterChunkClass<TChunkIHDR>();
  RegisterChunkClass<TChunkIDAT>();
  RegisterChunkClass<TChunkPLTE>();
  RegisterChunkClass<TChunkgAMA>();
  RegisterChunkClass<TChunktRNS>();
  RegisterChunkClass<TChunktIME>();
  RegisterChunkClass<TChunktEXt>();
  RegisterChunkClass<TChunkzTXt>();
}

void FreeChunkClasses() {
  Classes().clear();
  // shrink_to_fit releases the capacity as well as the elements.
  Classes().shrink_to_fit();
}

const std::vector<ChunkClass>& RegisteredChunkClasses() { return Classes(); }

std::unique_ptr<TChunk> NewChunkByName(TPNGObject* owner, const ChunkType& type) {
  std::unique_ptr<TChunk> chunk;
  for (const ChunkClass& c : Classes()) {
    // The comparison is exact, so "IDAT" and "idat" are different classes.
    if (c.Name == ChunkTypeText(type)) {
      chunk = c.Create(owner);
      break;
    }
  }
  // An unknown type still gets a chunk object that keeps its data.
  if (!chunk) chunk = std::make_unique<TChunk>(owner);
  // Set on both paths, so the plain TChunk carries the type it was read as.
  chunk->SetType(type);
  return chunk;
}

}  // namespace vexlo
