#include "formats/png/png_alpha_plane.h"

#include <cstring>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_object.h"

namespace vexlo {

namespace {

// Row y of the plane of a picture of the given AlphaKind, its first tRNS chunk and key colour.
void AlphaRow(const TPNGObject& png, int kind, const TChunktRNS* trns, Color key, int y, uint8_t* out) {
  const int width = png.Width();
  if (kind == 0) {
    std::memset(out, 255, static_cast<size_t>(width));
    return;
  }
  if (const uint8_t* alpha = png.AlphaRow(y)) {
    std::memcpy(out, alpha, static_cast<size_t>(width));
    return;
  }
  std::memset(out, 255, static_cast<size_t>(width));
  if (kind == 1) {
    for (int x = 0; x < width; ++x)
      if (png.ReadPixel(x, y) == key) out[x] = 0;
    return;
  }
  const TChunkIHDR& header = png.HeaderChunk();
  const int bits = header.Dib.Header.BitCount;
  if (header.ColorType != 3 || trns == nullptr || bits > 8) return;
  const uint8_t* row = png.PixelRow(y);
  const unsigned perByte = 8u / static_cast<unsigned>(bits);
  const unsigned mask = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    const unsigned ux = static_cast<unsigned>(x);
    const unsigned shift = (perByte - 1 - ux % perByte) * static_cast<unsigned>(bits);
    out[x] = trns->AlphaValues[(row[ux / perByte] >> shift) & mask];
  }
}

}  // namespace

std::vector<uint8_t> PixelAlphaPlane(const TPNGObject& png) {
  if (!png.HasHeader() || !png.HeaderChunk().HasImage()) return {};
  const int width = png.Width(), height = png.Height();
  std::vector<uint8_t> plane(static_cast<size_t>(width) * static_cast<size_t>(height));
  const int kind = png.AlphaKind();
  const auto* trns = png.Chunks.FirstOfClass<TChunktRNS>();
  const Color key = png.KeyColor();
  for (int y = 0; y < height; ++y)
    AlphaRow(png, kind, trns, key, y, plane.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
  return plane;
}

void PixelAlphaRow(const TPNGObject& png, int y, uint8_t* out) {
  AlphaRow(png, png.AlphaKind(), png.Chunks.FirstOfClass<TChunktRNS>(), png.KeyColor(), y, out);
}

}  // namespace vexlo
