// Pixel access of a PNG picture: rows, single pixels and the palette.
#include <utility>
#include <vector>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/png_object.h"
#include "platform/pixel_codec.h"

namespace vexlo {

// Returns null for a negative row, for a picture without a header and for a header without image
// buffers; otherwise the row index goes to the header chunk, which owns the pixel and alpha
// planes.
uint8_t* TPNGObject::AlphaRow(int y) {
  if (y < 0 || !HasHeader() || !HeaderChunk().HasImage()) return nullptr;
  return HeaderChunk().AlphaRow(static_cast<uint32_t>(y));
}

uint8_t* TPNGObject::PixelRow(int y) {
  if (y < 0 || !HasHeader() || !HeaderChunk().HasImage()) return nullptr;
  return HeaderChunk().PixelRow(static_cast<uint32_t>(y));
}

const uint8_t* TPNGObject::AlphaRow(int y) const {
  if (y < 0 || !HasHeader() || !HeaderChunk().HasImage()) return nullptr;
  return std::as_const(HeaderChunk()).AlphaRow(static_cast<uint32_t>(y));
}

const uint8_t* TPNGObject::PixelRow(int y) const {
  if (y < 0 || !HasHeader() || !HeaderChunk().HasImage()) return nullptr;
  return std::as_const(HeaderChunk()).PixelRow(static_cast<uint32_t>(y));
}

// Only grey (type 0) and palette (type 3) pictures answer a palette, copied from the DIB colour
// table; other colour types and a missing header give an empty vector.
std::vector<RGBQuad> TPNGObject::GetPalette() const {
  if (!HasHeader()) return {};
  const TChunkIHDR& header = HeaderChunk();
  if (header.ColorType != 0 && header.ColorType != 3) return {};
  return std::vector<RGBQuad>(header.Dib.Colors.begin(), header.Dib.Colors.end());
}

Color TPNGObject::ReadPixel(int x, int y) const {
  const uint8_t* row = PixelRow(y);
  // Any pixel outside the picture, or a row that PixelRow refuses, reads as colour 0.
  if (row == nullptr || x < 0 || x >= Width()) return 0;
  const TChunkIHDR& header = HeaderChunk();
  const int bits = header.Dib.Header.BitCount;
  // A 24-bit DIB stores each pixel as blue, green, red, so bytes 2, 1 and 0 give red, green and
  // blue.
  if (bits == 24) {
    const uint8_t* p = row + x * 3;
    return MakeColor(p[2], p[1], p[0]);
  }
  // With 4 bits and x = 5, perByte is 2 and shift is (2 - 1 - 1) * 4 = 0, so pixel 5 is the low
  // nibble of byte 2; x = 4 gives shift 4, the high nibble.
  const unsigned perByte = 8u / static_cast<unsigned>(bits);
  const unsigned shift = (perByte - 1 - static_cast<unsigned>(x) % perByte) * static_cast<unsigned>(bits);
  const unsigned index = (row[static_cast<unsigned>(x) / perByte] >> shift) & ((1u << bits) - 1);
  const RGBQuad& q = header.Dib.Colors[index];
  return MakeColor(q.Red, q.Green, q.Blue);
}

void TPNGObject::WritePixel(int x, int y, Color color) {
  uint8_t* row = PixelRow(y);
  if (row == nullptr || x < 0 || x >= Width()) return;
  TChunkIHDR& header = HeaderChunk();
  const int bits = header.Dib.Header.BitCount;
  if (bits == 24) {
    uint8_t* p = row + x * 3;
    p[0] = ColorBlue(color);
    p[1] = ColorGreen(color);
    p[2] = ColorRed(color);
    return;
  }
  // Only the entries the DIB's depth can index are candidates.
  const std::vector<RGBQuad> entries(header.Dib.Colors.begin(), header.Dib.Colors.begin() + (1 << bits));
  // The colour is mapped to the nearest of those entries, and the index of that entry is what gets
  // stored.
  const unsigned index = NearestColor(entries).Index(ColorBlue(color), ColorGreen(color), ColorRed(color));
  const unsigned perByte = 8u / static_cast<unsigned>(bits);
  const unsigned shift = (perByte - 1 - static_cast<unsigned>(x) % perByte) * static_cast<unsigned>(bits);
  const unsigned mask = ((1u << bits) - 1) << shift;
  uint8_t& b = row[static_cast<unsigned>(x) / perByte];
  // Only this pixel's bits are cleared and set, so the other pixels packed into the same byte keep
  // their values.
  b = static_cast<uint8_t>((b & ~mask) | ((index << shift) & mask));
}

}  // namespace vexlo
