#pragma once
// The gamma chunk: 4 bytes, gamma x 100000, big-endian. A new chunk holds the value 1.

#include <cstdint>

#include "formats/png/png_chunk.h"

namespace vexlo {

class TChunkgAMA : public TChunkOf<TChunkgAMA> {
 public:
  static constexpr std::string_view kName = "gAMA";
  explicit TChunkgAMA(TPNGObject* owner);

  // Copies the value; a source of another class raises EPngError.
  void CopyFrom(const TChunk& source) override;
  // With a value g other than 0, for every i: LoadCurve[i] := v = 255 x (i / 255) to the power
  // 1 / (g / 100000 x 2.2), rounded to nearest (halves to even), and SaveCurve[v] := i.
  bool LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) override;

  // The stored value; 0 (no correction) when the data is not exactly 4 bytes, so that a malformed
  // chunk is ignored rather than read as gamma 1/100000.
  uint32_t GammaValue() const;
  void SetGammaValue(uint32_t value);
};

}  // namespace vexlo
