// The chunk loop of the PNG reader: the signature, then each chunk through the class registered
// for its type, up to IEND.
#include <memory>
#include <typeinfo>

#include "formats/png/chunk_framing.h"
#include "formats/png/chunk_registry.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "platform/stream.h"

namespace vexlo {

namespace {

bool IsType(const ChunkType& type, std::string_view name) { return ChunkTypeText(type) == name; }

// Bit 5 of the first type byte clear (an upper-case letter): a chunk a reader must understand.
bool IsCritical(const ChunkType& type) { return (type[0] & 0x20) == 0; }

}  // namespace

void TPNGObject::LoadFromStream(Stream& stream) {
  DropChunks();
  if (RegisteredChunkClasses().empty()) RegisterStandardChunks();
  ReadPngSignature(stream);
  bool headerMet = false;
  bool idatMet = false;
  for (;;) {
    uint32_t length;
    ChunkType type;
    ReadChunkHeader(stream, length, type);
    if (!headerMet && !IsType(type, "IHDR")) RaisePngError<EPNGIHDRNotFirst>(kPngIhdrNotFirst);
    const bool isIdat = IsType(type, "IDAT");
    // The first IDAT chunk reads the image data of all of them; a second header would replace
    // the geometry the pixels were made for.
    if (IsType(type, "cHRM") || (isIdat && idatMet) || (IsType(type, "IHDR") && headerMet)) {
      stream.Seek(int64_t{length} + 4, SeekOrigin::Current);
      continue;
    }
    headerMet = true;
    idatMet = idatMet || isIdat;
    std::unique_ptr<TChunk> chunk = NewChunkByName(this, type);
    TChunk& added = *chunk;
    if (typeid(added) == typeid(TChunk) && IsCritical(type))
      RaisePngError<EPNGUnknownCriticalChunk>(kPngUnknownCriticalChunk);
    Chunks.Add(std::move(chunk));
    if (!added.LoadChunk(stream, type, length)) break;
    if (IsType(type, "IEND")) break;
  }
  if (!idatMet) RaisePngError<EPNGNoImageData>(kPngNoImageData);
}

}  // namespace vexlo
