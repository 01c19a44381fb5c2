#pragma once
// The header chunk. It owns the picture's pixels: the rows of a device-independent bitmap
// (DibStride bytes each) with its colour table, and for colour types 4 and 6 a separate alpha
// plane of one byte per pixel. Each row takes memory when it is first written (the image data
// fill them as they arrive); rows never written read as zeros.

#include <array>
#include <cstdint>
#include <vector>

#include "formats/png/lazy_rows.h"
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

// Bits per pixel of the DIB that holds a picture of this colour type and depth: 24 for colour
// types 2 and 6; 4 for depth 2, 8 for depth 16, else the depth, for the others.
int DibBitsPerPixel(uint8_t colorType, uint8_t bitDepth);

// Whether the reader holds pictures of this colour type and depth: grey 1, 2, 4, 8, 16; RGB 8,
// 16; palette 1, 2, 4, 8; grey with alpha 8, 16; RGB with alpha 8, 16.
bool IsAcceptedHeader(uint8_t colorType, uint8_t bitDepth);

class TChunkIHDR : public TChunkOf<TChunkIHDR> {
 public:
  static constexpr std::string_view kName = "IHDR";
  using TChunkOf::TChunkOf;

  // Reads the 13 header bytes and prepares the image buffers. Refuses, before anything is
  // allocated: fewer than 13 bytes, a zero size or a format the reader does not hold
  // (EPngInvalidIHDR), a side above 65535 (EPNGSizeExceeds), a compression method other than 0
  // (EPNGUnknownCompression), an interlace method other than 0 and 1 (EPNGUnknownInterlace) and a
  // picture above the platform's pixel cap (EInvalidGraphic). A refused header keeps no size.
  bool LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) override;

  // Header fields, then PrepareImageBuffers, then pixels, alpha plane and colour table. A source
  // of another class raises EPngError.
  void CopyFrom(const TChunk& source) override;
  // Depth 2 is written as 4 (such pictures are held as 4-bit DIBs); the interlace byte is the
  // owner's InterlaceKind.
  bool SaveChunk(Stream& stream) override;

  // Rebuilds the DIB (at DibBitsPerPixel) and the alpha plane from the header fields, all zero
  // and none of their rows allocated yet. A picture above the platform's pixel cap raises
  // EInvalidGraphic with no buffers left.
  void PrepareImageBuffers();

  // Whether the buffers are those PrepareImageBuffers makes for the header fields, with at least
  // one pixel: every use of the pixels checks it first.
  bool HasImage() const;

  // Row y of the picture (0 = top) in the DIB, and in the alpha plane; nullptr for a row outside
  // the picture, and for the alpha row of a picture without an alpha plane. The writable rows
  // are allocated on first use; the read-only ones of rows never written are zeros.
  uint8_t* PixelRow(uint32_t y);
  const uint8_t* PixelRow(uint32_t y) const;
  uint8_t* AlphaRow(uint32_t y);
  const uint8_t* AlphaRow(uint32_t y) const;
  bool HasAlphaPlane() const { return AlphaPlane.Count() != 0; }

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
  LazyRows PixelBits;
  LazyRows AlphaPlane;
};

}  // namespace vexlo
