#include "formats/png/png_alpha_plane.h"

#include <cstring>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_object.h"

namespace vexlo {

std::vector<uint8_t> PixelAlphaPlane(const TPNGObject& png) {
  if (!png.HasHeader() || !png.HeaderChunk().HasImage()) return {};
  const TChunkIHDR& header = png.HeaderChunk();
  const int width = png.Width(), height = png.Height();
  std::vector<uint8_t> plane(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
  const int kind = png.AlphaKind();
  if (kind == 0) return plane;
  const auto* trns = png.Chunks.FirstOfClass<TChunktRNS>();
  const Color key = png.KeyColor();
  const int bits = header.Dib.Header.BitCount;
  for (int y = 0; y < height; ++y) {
    uint8_t* out = plane.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    if (const uint8_t* alpha = png.AlphaRow(y)) {
      std::memcpy(out, alpha, static_cast<size_t>(width));
      continue;
    }
    if (kind == 1) {
      for (int x = 0; x < width; ++x)
        if (png.ReadPixel(x, y) == key) out[x] = 0;
      continue;
    }
    if (header.ColorType != 3 || trns == nullptr || bits > 8) continue;
    const uint8_t* row = png.PixelRow(y);
    const unsigned perByte = 8u / static_cast<unsigned>(bits);
    const unsigned mask = (1u << bits) - 1;
    for (int x = 0; x < width; ++x) {
      const unsigned ux = static_cast<unsigned>(x);
      const unsigned shift = (perByte - 1 - ux % perByte) * static_cast<unsigned>(bits);
      out[x] = trns->AlphaValues[(row[ux / perByte] >> shift) & mask];
    }
  }
  return plane;
}

}  // namespace vexlo
