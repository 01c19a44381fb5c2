#pragma once
// The transparency chunk. Colour type 0: one 16-bit grey sample; 2: three 16-bit samples red,
// green, blue; 3: one alpha byte per palette entry from entry 0. The data is kept in AlphaValues.

#include <array>
#include <cstdint>

#include "formats/png/png_chunk.h"
#include "platform/color.h"

namespace vexlo {

class TChunktRNS : public TChunkOf<TChunktRNS> {
 public:
  static constexpr std::string_view kName = "tRNS";
  using TChunkOf::TChunkOf;

  // AlphaValues and SingleKey, then type and data (any source class).
  void CopyFrom(const TChunk& source) override;
  // Writes the first DataSize AlphaValues; nothing (answering false) when DataSize is 0 or above 256.
  bool SaveChunk(Stream& stream) override;
  // AlphaValues := 255 in all places, then the data over the first ones; a length above 256
  // raises EPNGInvalidPalette. SingleKey: 1 for grey and RGB pictures; for palette pictures 1
  // exactly when one value is below 255 and that value is 0 (one fully transparent entry), else 0.
  bool LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) override;

  // Makes the data for a key colour by the header's colour type: grey 0, red; RGB 0, red, 0,
  // green, 0, blue; palette: entries before the first one equal to the key 255, that one 0. A
  // palette with no entry equal to the key gets no data, answering false (no tRNS is written).
  bool SetKey(Color key);

  uint8_t SingleKey = 0;
  std::array<uint8_t, 256> AlphaValues{};
};

}  // namespace vexlo
