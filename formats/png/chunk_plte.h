#pragma once
// The palette chunk. The entries live in the header's colour table; this chunk holds their number.

#include <cstdint>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/png_chunk.h"

namespace vexlo {

class TChunkPLTE : public TChunkOf<TChunkPLTE> {
 public:
  static constexpr std::string_view kName = "PLTE";
  using TChunkOf::TChunkOf;

  // Copies EntryCount; a source of another class raises EPngError.
  void CopyFrom(const TChunk& source) override;
  // EntryCount x (SaveCurve of red, green, blue) from the header's colour table.
  bool SaveChunk(Stream& stream) override;
  // The entries go through LoadCurve into the header's colour table. A length that is not a
  // multiple of 3, or more than 256 entries, raises EPNGInvalidPalette.
  bool LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) override;

  // Colour table entry index; an index not below EntryCount raises EPngError.
  RGBQuad PaletteEntry(uint32_t index) const;

  uint32_t EntryCount = 0;
};

}  // namespace vexlo
