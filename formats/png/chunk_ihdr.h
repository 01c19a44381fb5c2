#pragma once
// The header chunk. It owns the picture's pixels: a bottom-up device-independent bitmap (rows of
// DibStride bytes, the top row of the picture last in memory) with its colour table, and for
// colour types 4 and 6 a separate alpha plane of one byte per pixel, top row first.

#include <array>
#include <cstdint>
#include <vector>

#include "formats/png/png_chunk.h"
#include "platform/pixel_format.h"

namespace vexlo {

struct DibHeader {
  uint32_t Size = 0;
  int32_t Width = 0;
  int32_t Height = 0;  // positive: bottom-up
  uint16_t Planes = 0;
  uint16_t BitCount = 0;
  uint32_t Compression = 0;
};

struct DibInfo {
  DibHeader Header;
  std::array<RGBQuad, 256> Colors;
};

class TChunkIHDR : public TChunkOf<TChunkIHDR> {
 public:
  static constexpr std::string_view kName = "IHDR";
  using TChunkOf::TChunkOf;

  // Header fields, then PrepareImageBuffers, then pixels, alpha plane and colour table. A source
  // of another class raises EPngError.
  void CopyFrom(const TChunk& source) override;
  // Depth 2 is written as 4 (such pictures are held as 4-bit DIBs); the interlace byte is the
  // owner's InterlaceKind.
  bool SaveChunk(Stream& stream) override;

  // Rebuilds the DIB and the alpha plane from the header fields, all zero. DIB depth: 24 for
  // colour types 2 and 6; 4 for depth 2, 8 for depth 16, else the depth, for the others. Raises
  // EPNGOutMemory for a picture above the platform's pixel cap.
  void PrepareImageBuffers();

  // Row y of the picture (0 = top) in the DIB, and in the alpha plane (nullptr without one).
  uint8_t* PixelRow(uint32_t y);
  const uint8_t* PixelRow(uint32_t y) const;
  uint8_t* AlphaRow(uint32_t y);
  const uint8_t* AlphaRow(uint32_t y) const;
  bool HasAlphaPlane() const { return !AlphaPlane.empty(); }

  // Header fields.
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint8_t BitDepth = 0;
  uint8_t ColorType = 0;
  uint8_t CompressionMethod = 0;
  uint8_t FilterMethod = 0;
  uint8_t InterlaceMethod = 0;

  // Image buffers.
  uint8_t PaletteBacked = 0;
  DibInfo Dib{};
  uint64_t DibStride = 0;
  std::vector<uint8_t> PixelBits;
  std::vector<uint8_t> AlphaPlane;
};

}  // namespace vexlo
