#include "formats/png/chunk_ihdr.h"

#include <algorithm>
#include <cstring>

#include "formats/png/png_errors.h"
#include "formats/png/png_io.h"
#include "formats/png/png_object.h"
#include "platform/checked_size.h"

namespace vexlo {

void TChunkIHDR::CopyFrom(const TChunk& source) {
  const auto* src = dynamic_cast<const TChunkIHDR*>(&source);
  if (src == nullptr) RaisePngError<EPngError>(kPngIncompatibleChunks);
  Width = src->Width;
  Height = src->Height;
  BitDepth = src->BitDepth;
  ColorType = src->ColorType;
  CompressionMethod = src->CompressionMethod;
  FilterMethod = src->FilterMethod;
  InterlaceMethod = src->InterlaceMethod;
  PrepareImageBuffers();
  std::copy_n(src->PixelBits.begin(), std::min(PixelBits.size(), src->PixelBits.size()), PixelBits.begin());
  std::copy_n(src->AlphaPlane.begin(), std::min(AlphaPlane.size(), src->AlphaPlane.size()), AlphaPlane.begin());
  Dib.Colors = src->Dib.Colors;
}

bool TChunkIHDR::SaveChunk(Stream& stream) {
  if (BitDepth == 2) BitDepth = 4;
  SetDataSize(13);
  uint8_t* d = Data();
  StoreU32BE(d, Width);
  StoreU32BE(d + 4, Height);
  d[8] = BitDepth;
  d[9] = ColorType;
  d[10] = CompressionMethod;
  d[11] = FilterMethod;
  d[12] = Owner()->InterlaceKind;
  return WriteChunk(stream);
}

void TChunkIHDR::PrepareImageBuffers() {
  Dib = DibInfo{};
  PixelBits.clear();
  PixelBits.shrink_to_fit();
  AlphaPlane.clear();
  AlphaPlane.shrink_to_fit();

  int depth;
  if (ColorType == 2 || ColorType == 6) {
    depth = 24;
    PaletteBacked = 0;
  } else {
    depth = BitDepth == 2 ? 4 : BitDepth == 16 ? 8 : BitDepth;
    PaletteBacked = 1;
  }
  if (uint64_t{Width} * Height > static_cast<uint64_t>(kMaxImagePixels) || Width > 0x7FFFFFFFu ||
      Height > 0x7FFFFFFFu)
    RaisePngError<EPNGOutMemory>(kPngOutOfMemory);

  Dib.Header.Size = 40;
  Dib.Header.Width = static_cast<int32_t>(Width);
  Dib.Header.Height = static_cast<int32_t>(Height);
  Dib.Header.Planes = 1;
  Dib.Header.BitCount = static_cast<uint16_t>(depth);
  DibStride = (uint64_t{static_cast<uint32_t>(depth)} * Width + 31) / 32 * 4;

  // Within the pixel cap: at most 2^27 pixels of 24 bits plus the row padding.
  PixelBits.assign(DibStride * Height, 0);
  if (ColorType == 4 || ColorType == 6) AlphaPlane.assign(uint64_t{Width} * Height, 0);
  if (Owner() != nullptr) Owner()->ImageBuffersChanged();
}

uint8_t* TChunkIHDR::PixelRow(uint32_t y) { return PixelBits.data() + DibStride * (Height - 1 - y); }
const uint8_t* TChunkIHDR::PixelRow(uint32_t y) const { return PixelBits.data() + DibStride * (Height - 1 - y); }

uint8_t* TChunkIHDR::AlphaRow(uint32_t y) {
  return AlphaPlane.empty() ? nullptr : AlphaPlane.data() + uint64_t{Width} * y;
}
const uint8_t* TChunkIHDR::AlphaRow(uint32_t y) const {
  return AlphaPlane.empty() ? nullptr : AlphaPlane.data() + uint64_t{Width} * y;
}

}  // namespace vexlo
