#pragma once
// The time chunk: 7 bytes, Year (16-bit big-endian), Month, Day, Hour, Minute, Second.

#include <cstdint>

#include "formats/png/png_chunk.h"

namespace vexlo {

class TChunktIME : public TChunkOf<TChunktIME> {
 public:
  static constexpr std::string_view kName = "tIME";
  using TChunkOf::TChunkOf;

  // Makes the 7 data bytes from the fields.
  bool SaveChunk(Stream& stream) override;
  // Sets the fields from exactly 7 data bytes; other lengths leave them.
  bool LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) override;

  uint16_t Year = 0;
  uint8_t Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

}  // namespace vexlo
