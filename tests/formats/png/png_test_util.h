#pragma once
// Helpers of the PNG tests: seeded pictures, saving to bytes, splitting a file into chunks, and
// the pixels pypng gives for the reader's files.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/png/png_object.h"
#include "platform/bitmap.h"
#include "platform/stream.h"

namespace vexlo::pngtest {

struct RawChunk {
  std::string Type;
  std::vector<uint8_t> Data;
  uint32_t Crc = 0;
};

inline std::vector<uint8_t> SaveToBytes(TPNGObject& png) {
  MemoryStream ms;
  png.SaveToStream(ms);
  return ms.Data();
}

inline std::vector<uint8_t> EncodeBitmap(const Bitmap& bitmap) {
  TPNGObject png;
  png.Assign(bitmap);
  return SaveToBytes(png);
}

inline uint32_t Be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The chunks after the signature; stops at a truncated chunk.
inline std::vector<RawChunk> SplitChunks(const std::vector<uint8_t>& file) {
  std::vector<RawChunk> out;
  size_t pos = 8;
  while (pos + 12 <= file.size()) {
    const uint32_t len = Be32(&file[pos]);
    if (pos + 12 + uint64_t{len} > file.size()) break;
    RawChunk c;
    c.Type.assign(reinterpret_cast<const char*>(&file[pos + 4]), 4);
    c.Data.assign(file.begin() + static_cast<std::ptrdiff_t>(pos + 8),
                  file.begin() + static_cast<std::ptrdiff_t>(pos + 8 + len));
    c.Crc = Be32(&file[pos + 8 + len]);
    out.push_back(std::move(c));
    pos += 12 + len;
  }
  return out;
}

inline std::vector<uint8_t> IdatData(const std::vector<RawChunk>& chunks) {
  std::vector<uint8_t> all;
  for (const auto& c : chunks)
    if (c.Type == "IDAT") all.insert(all.end(), c.Data.begin(), c.Data.end());
  return all;
}

// A 24-bit bitmap of seeded random pixels.
inline Bitmap RandomBitmap(int width, int height, uint32_t seed, PixelFormat pf = PixelFormat::pf24bit) {
  Bitmap b(width, height, pf);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int64_t i = 0; i < b.RowBytes(); ++i) row[i] = static_cast<uint8_t>(rng());
  }
  if (IsIndexed(pf)) {
    std::vector<RGBQuad> pal(static_cast<size_t>(MaxPaletteSize(pf)));
    for (auto& q : pal) q = MakeQuad(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()));
    static_cast<Graphic&>(b).SetPalette(pal);
  }
  return b;
}

// Appends a chunk with its length and CRC.
void AppendChunk(std::vector<uint8_t>& file, const std::string& type, const std::vector<uint8_t>& data);

// A picture of IHDR, IDAT, IEND with a hand-made header of this format and seeded random pixels
// and alpha plane, identity curves.
void FillRandomHeader(TPNGObject& png, uint8_t colorType, uint8_t bitDepth, uint32_t width, uint32_t height,
                      uint32_t seed);

// The reader's files (tests/fixtures/make_png_reader.sh) and pypng's pixels of them: the path of
// name in their folder; throws naming it when it is missing.
std::string ReaderFile(const std::string& name);

struct Expected {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgba;  // rows from the top
  Color ColorAt(int x, int y) const;
  uint8_t AlphaAt(int x, int y) const;
};

// Reads an expected/NAME.rgba file.
Expected LoadExpected(const std::string& path);

// Draws png at its own size onto targets of several backgrounds (24 and 32 bits) and checks every
// pixel: opaque pictures give the expected colour, key-colour pictures leave the background where
// the expected alpha is 0, others blend (a x s + (255 - a) x d + 255) shr 8.
void ExpectDrawnAsExpected(TPNGObject& png, const Expected& expect);

}  // namespace vexlo::pngtest
