/*
 * Derives per-pixel opacity from a TPNGObject. PixelAlphaRows looks up AlphaKind, the first tRNS
 * chunk and KeyColor once, when constructed. Row then works per row: a stored alpha row wins; with
 * a key colour, matching pixels get 0; palette pictures look up each index in the tRNS alphas;
 * everything else stays 255. PixelAlphaPlane runs Row over every row into one buffer.
 */
#include "formats/png/png_alpha_plane.h"

#include <cstring>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_object.h"

namespace vexlo {

PixelAlphaRows::PixelAlphaRows(const TPNGObject& png)
    : png_(png), kind_(png.AlphaKind()), trns_(png.Chunks.FirstOfClass<TChunktRNS>()), key_(png.KeyColor()) {}

void PixelAlphaRows::Row(int y, uint8_t* out) const {
  const int width = png_.Width();
  // Kind 0 is fully opaque, and no pixels are read.
  if (kind_ == 0) {
    std::memset(out, 255, static_cast<size_t>(width));
    return;
  }
  // A stored alpha row is used as it is, whatever the kind.
  if (const uint8_t* alpha = png_.AlphaRow(y)) {
    std::memcpy(out, alpha, static_cast<size_t>(width));
    return;
  }
  std::memset(out, 255, static_cast<size_t>(width));
  if (kind_ == 1) {
    for (int x = 0; x < width; ++x)
      if (png_.ReadPixel(x, y) == key_) out[x] = 0;
    return;
  }
  const TChunkIHDR& header = png_.HeaderChunk();
  const int bits = header.Dib.Header.BitCount;
  // Only palette pictures with a tRNS chunk and at most 8 bits per pixel get per-index alpha; the
  // rest keep 255.
  if (header.ColorType != 3 || trns_ == nullptr || bits > 8) return;
  const uint8_t* row = png_.PixelRow(y);
  // For 2 bits, perByte is 4 and mask is 3. Pixel 5 lies in byte 1 with shift (4-1-1)*2 = 4, so
  // the leftmost pixel sits in the high bits.
  const unsigned perByte = 8u / static_cast<unsigned>(bits);
  const unsigned mask = (1u << bits) - 1;
  for (int x = 0; x < width; ++x) {
    const unsigned ux = static_cast<unsigned>(x);
    const unsigned shift = (perByte - 1 - ux % perByte) * static_cast<unsigned>(bits);
    // The index is at most mask, which is at most 255, so it stays inside AlphaValues.
    out[x] = trns_->AlphaValues[(row[ux / perByte] >> shift) & mask];
  }
}

std::vector<uint8_t> PixelAlphaPlane(const TPNGObject& png) {
  if (!png.HasHeader() || !png.HeaderChunk().HasImage()) return {};
  const int width = png.Width(), height = png.Height();
  // The product is taken in size_t, so a large width times height does not overflow int.
  std::vector<uint8_t> plane(static_cast<size_t>(width) * static_cast<size_t>(height));
  const PixelAlphaRows rows(png);
  for (int y = 0; y < height; ++y) rows.Row(y, plane.data() + static_cast<size_t>(y) * static_cast<size_t>(width));
  return plane;
}

}  // namespace vexlo
