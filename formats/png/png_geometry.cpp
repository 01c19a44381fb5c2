/*
 * Turns width, colour type and bit depth into row byte counts and filter steps, and gives the
 * pixel counts of Adam7 pass rows.
 */
#include "formats/png/png_geometry.h"

#include "formats/png/adam7_passes.h"

namespace vexlo {

uint64_t BytesForPixels(uint64_t n, uint8_t colorType, uint8_t bitDepth) {
  const uint64_t b = n * bitDepth;  // n < 2^32, depth < 2^8: no overflow
  switch (colorType) {
    case 0:
    case 3: return (b + 7) / 8;
    // At depths 8 and 16, b is a multiple of 8, so nothing is lost: 4 pixels at 8 bits give 32 x 3
    // / 8 = 12.
    case 2: return b * 3 / 8;
    case 4: return b * 2 / 8;
    case 6: return b * 4 / 8;
    default: return 0;
  }
}

LineGeometry LineGeometryOf(uint32_t width, uint8_t colorType, uint8_t bitDepth) {
  LineGeometry g;
  g.LineSize = BytesForPixels(width, colorType, bitDepth);
  switch (colorType) {
    case 0: g.PixelStep = bitDepth == 16 ? 2 : 1; break;
    case 3: g.PixelStep = 1; break;
    case 2: g.PixelStep = bitDepth * 3u / 8; break;
    case 4: g.PixelStep = bitDepth / 4u; break;
    case 6: g.PixelStep = bitDepth / 2u; break;
    default: g.PixelStep = 0; break;
  }
  return g;
}

uint32_t Adam7PassWidth(uint32_t width, int pass) {
  const Adam7Pass& p = kAdam7Passes[pass];
  const uint64_t w = width;
  // Keeps the numerator below from wrapping past zero. For a pass with step 8 and first column 4,
  // width 5 gives (5 + 8 - 4 - 1) / 8 = 1.
  if (w + p.ColumnStep - 1 < p.FirstColumn) return 0;
  return static_cast<uint32_t>((w + p.ColumnStep - p.FirstColumn - 1) / p.ColumnStep);
}

}  // namespace vexlo
