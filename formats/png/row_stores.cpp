/*
 * Writes unfiltered PNG rows back into the header's DIB and alpha plane for the reader. StoreRow
 * copies packed grey and palette rows of 1, 4 and 8 bits as they stand and sends every other
 * format to StorePassRow. StorePassRow also places Adam7 pass pixels at every columnStep-th column
 * from firstColumn. PrepareGreyPalette fills the DIB colour table with a grey ramp through the
 * curve, and the grey indices stored here select entries of that ramp.
 */
#include "formats/png/row_stores.h"

#include <cstring>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/png_geometry.h"
#include "platform/mul_div.h"

namespace vexlo {

namespace {

// Sets the bits of pixel x in a packed row of depth 1, 4 or 8 bits, most significant bits first.
inline void PutPacked(uint8_t* row, uint64_t x, unsigned depth, unsigned v) {
  // For depth 4 and x = 3, perByte is 2 and shift is 0, so the pixel is the low nibble of byte 1.
  const unsigned perByte = 8u / depth;
  const unsigned shift = (perByte - 1 - static_cast<unsigned>(x % perByte)) * depth;
  const unsigned mask = ((1u << depth) - 1) << shift;
  uint8_t& b = row[x / perByte];
  // Only the pixel's own bits change, so pass rows can fill the same byte at different columns
  // without clearing each other.
  b = static_cast<uint8_t>((b & ~mask) | ((v << shift) & mask));
}

inline unsigned GetPacked(const uint8_t* row, uint64_t i, unsigned depth) {
  const unsigned perByte = 8u / depth;
  const unsigned shift = (perByte - 1 - static_cast<unsigned>(i % perByte)) * depth;
  return (row[i / perByte] >> shift) & ((1u << depth) - 1);
}

}  // namespace

void StorePassRow(TChunkIHDR& header, const ToneCurve& curve, uint32_t y, uint32_t firstColumn,
                  uint32_t columnStep, uint32_t count, const uint8_t* in) {
  uint8_t* dib = header.PixelRow(y);
  uint8_t* alpha = header.AlphaRow(y);
  // A header without an image buffer makes the call do nothing.
  if (dib == nullptr) return;
  const uint8_t type = header.ColorType;
  const unsigned depth = header.BitDepth;
  // The high byte of each sample sits at in[k * step], so reading there keeps the top 8 bits of
  // 16-bit samples.
  const unsigned step = depth == 16 ? 2 : 1;  // bytes per sample from 8 bits up; the high byte first

  if ((type == 0 || type == 3) && depth <= 8) {
    // Depth 2 is held as 4-bit indices: palette indices as they are, grey v as 5v (the 16-level
    // ramp then shows v x 85).
    const unsigned dibDepth = depth == 2 ? 4 : depth;
    const unsigned scale = (depth == 2 && type == 0) ? 5 : 1;
    for (uint32_t i = 0; i < count; ++i)
      PutPacked(dib, firstColumn + uint64_t{i} * columnStep, dibDepth, GetPacked(in, i, depth) * scale);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t x = firstColumn + uint64_t{i} * columnStep;
    switch (type) {
      case 0:
        // Only 16-bit grey reaches this case: one DIB byte per pixel, with no curve applied.
        dib[x] = in[0];
        in += step;
        break;
      case 4:
        dib[x] = in[0];
        alpha[x] = in[step];
        in += 2 * step;
        break;
      case 2:
      case 6: {
        uint8_t* p = dib + x * 3;
        // PNG's red, green, blue are stored in reverse as the DIB's blue, green, red, each through
        // the load curve.
        p[2] = curve[in[0]];
        p[1] = curve[in[step]];
        p[0] = curve[in[2 * step]];
        if (type == 6) {
          alpha[x] = in[3 * step];
          in += 4 * step;
        } else {
          in += 3 * step;
        }
        break;
      }
      default:
        // Any other colour type stops storing at once.
        return;
    }
  }
}

void StoreRow(TChunkIHDR& header, const ToneCurve& curve, uint32_t y, const uint8_t* in) {
  const uint8_t type = header.ColorType;
  const uint8_t depth = header.BitDepth;
  // Depth 2 is left out here because the DIB holds it at 4 bits, so it has to be widened by
  // StorePassRow.
  if ((type == 0 || type == 3) && (depth == 1 || depth == 4 || depth == 8)) {
    if (uint8_t* dib = header.PixelRow(y)) std::memcpy(dib, in, BytesForPixels(header.Width, type, depth));
    return;
  }
  StorePassRow(header, curve, y, 0, 1, header.Width, in);
}

void PrepareGreyPalette(TChunkIHDR& header, const ToneCurve& curve) {
  const int bits = header.Dib.Header.BitCount;
  if (bits != 1 && bits != 4 && bits != 8) return;
  const int n = 1 << bits;
  for (int i = 0; i < n; ++i) {
    // With 4 bits, n is 16 and entry 5 takes curve[MulDiv(5, 255, 15)] = curve[85]; with 1 bit,
    // the two entries take curve[0] and curve[255].
    const uint8_t g = curve[static_cast<uint8_t>(MulDiv(i, 255, n - 1))];
    header.Dib.Colors[static_cast<size_t>(i)] = RGBQuad{g, g, g, 0};
  }
}

}  // namespace vexlo
