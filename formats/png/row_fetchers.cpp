/*
 * Copies picture rows out of the header's DIB and alpha plane into PNG sample layout for the
 * writer. HasRowFetcher tells which pairs of colour type and bit depth are handled. FetchRow
 * copies packed grey and palette rows of up to 8 bits as they stand and passes every other format
 * to FetchPassRow. FetchPassRow also serves Adam7 pass rows, taking every columnStep-th pixel from
 * firstColumn on.
 */
#include "formats/png/row_fetchers.h"

#include <cstring>

#include "formats/png/chunk_ihdr.h"
#include "formats/png/png_geometry.h"

namespace vexlo {

bool HasRowFetcher(uint8_t colorType, uint8_t bitDepth) {
  switch (colorType) {
    // Grey at depth 2 is not in this list, so HasRowFetcher answers false for it.
    case 0: return bitDepth == 1 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
    case 3: return bitDepth == 1 || bitDepth == 4 || bitDepth == 8;
    case 2:
    case 4:
    case 6: return bitDepth == 8 || bitDepth == 16;
    default: return false;
  }
}

namespace {

// Writes v as one sample of the given depth (8: one byte; 16: v, 0); returns the next position.
inline uint8_t* PutSample(uint8_t* out, uint8_t v, bool wide) {
  *out++ = v;
  // A wide sample gets a zero low byte after the 8-bit value, which puts the value in the high
  // byte as PNG's big-endian order requires.
  if (wide) *out++ = 0;
  return out;
}

}  // namespace

void FetchPassRow(const TChunkIHDR& header, const ToneCurve& curve, uint32_t y, uint32_t firstColumn,
                  uint32_t columnStep, uint32_t count, uint8_t* out) {
  const uint8_t* dib = header.PixelRow(y);
  const uint8_t* alpha = header.AlphaRow(y);
  const uint8_t type = header.ColorType;
  const uint8_t depth = header.BitDepth;
  const bool wide = depth == 16;

  if ((type == 0 || type == 3) && depth <= 8) {
    // The output row is zeroed first because each pixel is ORed into it.
    std::memset(out, 0, BytesForPixels(count, type, depth));
    const unsigned perByte = 8u / depth;
    const unsigned mask = (1u << depth) - 1;
    for (uint32_t i = 0; i < count; ++i) {
      // The column is computed in 64 bits so that firstColumn + i * columnStep cannot wrap.
      const uint64_t x = firstColumn + uint64_t{i} * columnStep;
      const unsigned shiftIn = (perByte - 1 - x % perByte) * depth;
      const unsigned v = (dib[x / perByte] >> shiftIn) & mask;
      // Input and output positions differ: with depth 1, pixel x = 10 is read at shift 7 - 2 = 5
      // of byte 1, while it is written at the bit position of i in the output.
      const unsigned shiftOut = (perByte - 1 - i % perByte) * depth;
      out[i / perByte] = static_cast<uint8_t>(out[i / perByte] | (v << shiftOut));
    }
    return;
  }

  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t x = firstColumn + uint64_t{i} * columnStep;
    switch (type) {
      // Only 16-bit grey reaches this case, because lower grey depths return above; the DIB holds
      // one byte per grey pixel, and grey values do not pass through the curve.
      case 0:  // 16-bit grey from the 8-bit DIB
        out = PutSample(out, dib[x], true);
        break;
      case 4:
        out = PutSample(out, dib[x], wide);
        out = PutSample(out, alpha[x], wide);
        break;
      case 2:
      case 6: {
        // The DIB holds blue, green, red, so p[2] is written first to give PNG's red, green, blue
        // order.
        const uint8_t* p = dib + x * 3;
        out = PutSample(out, curve[p[2]], wide);
        out = PutSample(out, curve[p[1]], wide);
        out = PutSample(out, curve[p[0]], wide);
        if (type == 6) out = PutSample(out, alpha[x], wide);
        break;
      }
      default:
        break;
    }
  }
}

void FetchRow(const TChunkIHDR& header, const ToneCurve& curve, uint32_t y, uint8_t* out) {
  const uint8_t type = header.ColorType;
  const uint8_t depth = header.BitDepth;
  if ((type == 0 || type == 3) && depth <= 8) {
    // Packed rows of up to 8 bits have the same layout in the DIB and in PNG, so one copy of
    // BytesForPixels bytes is enough.
    std::memcpy(out, header.PixelRow(y), BytesForPixels(header.Width, type, depth));
    return;
  }
  FetchPassRow(header, curve, y, 0, 1, header.Width, out);
}

}  // namespace vexlo
