/*
 * Decides which PNG formats the reader holds and how each is stored as a DIB, and implements the
 * header chunk. Loading validates the 13 header bytes and then sizes the buffers, and saving
 * writes the fields back. PrepareImageBuffers makes the empty DIB and alpha plane that HasImage
 * checks before any use of the pixels. The row accessors check y against Height.
 */
#include "formats/png/chunk_ihdr.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "formats/png/png_errors.h"
#include "formats/png/png_io.h"
#include "formats/png/png_object.h"
#include "platform/pixel_cap.h"

namespace vexlo {

int DibBitsPerPixel(uint8_t colorType, uint8_t bitDepth) {
  if (colorType == 2 || colorType == 6) return 24;
  // For example, 2-bit grey widens to 4 bits, 16-bit grey or grey with alpha narrows to 8, and
  // 8-bit palette stays 8. Alpha is held apart, so type 4 at depth 8 gives 8.
  return bitDepth == 2 ? 4 : bitDepth == 16 ? 8 : bitDepth;
}

bool IsAcceptedHeader(uint8_t colorType, uint8_t bitDepth) {
  switch (colorType) {
    case 0: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3: return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6: return bitDepth == 8 || bitDepth == 16;
    default: return false;
  }
}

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
  // Pixels and alpha are copied only when the source buffers have the shape just prepared;
  // otherwise they stay zero. The colour table is copied either way.
  if (src->PixelBits.Count() == PixelBits.Count() && src->PixelBits.RowBytes() == PixelBits.RowBytes())
    PixelBits = src->PixelBits;
  if (src->AlphaPlane.Count() == AlphaPlane.Count() && src->AlphaPlane.RowBytes() == AlphaPlane.RowBytes())
    AlphaPlane = src->AlphaPlane;
  Dib.Colors = src->Dib.Colors;
}

bool TChunkIHDR::LoadChunk(Stream& stream, const ChunkType& type, uint32_t size) {
  TChunk::LoadChunk(stream, type, size);
  // Bytes past the thirteenth are ignored.
  if (DataSize() < 13) RaisePngError<EPngInvalidIHDR>(kPngInvalidIhdr);
  const uint8_t* d = Data();
  const uint32_t width = LoadU32BE(d);
  const uint32_t height = LoadU32BE(d + 4);
  const uint8_t depth = d[8], colorType = d[9], compression = d[10], filter = d[11], interlace = d[12];
  // Every check comes before the first field is assigned, so a refused header leaves the fields as
  // they were.
  if (width > 65535 || height > 65535) RaisePngError<EPNGSizeExceeds>(kPngSizeExceeds);
  if (compression != 0) RaisePngError<EPNGUnknownCompression>(kPngUnknownCompression);
  if (interlace > 1) RaisePngError<EPNGUnknownInterlace>(kPngUnknownInterlace);
  // The row routines need one of the held formats and at least one row and column.
  if (width == 0 || height == 0 || !IsAcceptedHeader(colorType, depth))
    RaisePngError<EPngInvalidIHDR>(kPngInvalidIhdr);
  CheckPixelCap(width, height);

  Width = width;
  Height = height;
  BitDepth = depth;
  ColorType = colorType;
  CompressionMethod = compression;
  FilterMethod = filter;
  InterlaceMethod = interlace;
  // The image data and SaveChunk read the owner's InterlaceKind, not InterlaceMethod.
  Owner()->InterlaceKind = interlace;
  PrepareImageBuffers();
  return true;
}

bool TChunkIHDR::SaveChunk(Stream& stream) {
  // This changes the field itself, not only the written byte.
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
  // Everything is emptied and the owner is notified first, so a throw from the size checks below
  // leaves no buffers.
  Dib = DibInfo{};
  DibStride = 0;
  PixelBits.Reset(0, 0);
  AlphaPlane.Reset(0, 0);
  if (Owner() != nullptr) Owner()->ImageBuffersChanged();

  const int depth = DibBitsPerPixel(ColorType, BitDepth);
  PaletteBacked = (ColorType == 2 || ColorType == 6) ? 0 : 1;
  // Checks the pixel cap and every product before anything is allocated.
  DibImageBytes(Width, Height, depth);
  const int64_t stride = *AlignedRowBytes(Width, depth);

  Dib.Header.Size = 40;
  Dib.Header.Width = static_cast<int32_t>(Width);
  Dib.Header.Height = static_cast<int32_t>(Height);
  Dib.Header.Planes = 1;
  Dib.Header.BitCount = static_cast<uint16_t>(depth);
  PixelBits.Reset(Height, static_cast<size_t>(stride));
  // The alpha plane has one byte per pixel, so Width bytes a row.
  if (ColorType == 4 || ColorType == 6) AlphaPlane.Reset(Height, Width);
  DibStride = static_cast<uint64_t>(stride);
}

bool TChunkIHDR::HasImage() const {
  if (Width == 0 || Height == 0 || Dib.Header.BitCount != DibBitsPerPixel(ColorType, BitDepth)) return false;
  const uint64_t depth = Dib.Header.BitCount;
  // The stride must cover the packed row: width 3 at 4 bits needs (12 + 7) / 8 = 2 bytes.
  if (DibStride < (depth * Width + 7) / 8 || PixelBits.Count() != Height || PixelBits.RowBytes() != DibStride)
    return false;
  const bool alpha = ColorType == 4 || ColorType == 6;
  // Only types 4 and 6 may have an alpha plane, and it must have Height rows of Width bytes.
  return AlphaPlane.Count() == (alpha ? Height : 0) && (!alpha || AlphaPlane.RowBytes() == Width);
}

uint8_t* TChunkIHDR::PixelRow(uint32_t y) { return y < Height ? PixelBits.Row(y) : nullptr; }

const uint8_t* TChunkIHDR::PixelRow(uint32_t y) const { return y < Height ? PixelBits.Row(y) : nullptr; }

uint8_t* TChunkIHDR::AlphaRow(uint32_t y) { return y < Height ? AlphaPlane.Row(y) : nullptr; }

const uint8_t* TChunkIHDR::AlphaRow(uint32_t y) const { return y < Height ? AlphaPlane.Row(y) : nullptr; }

}  // namespace vexlo
