/*
 * Converts pixel rows between the packed bitmap formats and 4-byte B,G,R,X rows, one pixel at a
 * time. Indexed formats go through the palette when decoding and through NearestColor when
 * encoding, which caches its lookups by colour. A pfCustom row is left untouched.
 */
#include "platform/pixel_codec.h"

#include <cstddef>

namespace vexlo {

void DecodeRow(const uint8_t* src, PixelFormat pf, int width, const std::vector<RGBQuad>& palette,
               uint8_t* out) {
  // An index past the palette gives black; for example, index 5 with a 2-colour palette. The
  // fourth byte is 0 for every indexed pixel.
  auto put_index = [&](int x, unsigned idx) {
    uint8_t* o = out + 4 * x;
    if (idx < palette.size()) {
      o[0] = palette[idx].Blue;
      o[1] = palette[idx].Green;
      o[2] = palette[idx].Red;
    } else {
      o[0] = o[1] = o[2] = 0;
    }
    o[3] = 0;
  };
  switch (pf) {
    case PixelFormat::pf1bit:
      // Bits are packed most significant first: pixel 0 is bit 7 of byte 0, and pixel 9 is bit 6
      // of byte 1.
      for (int x = 0; x < width; ++x) put_index(x, (src[x >> 3] >> (7 - (x & 7))) & 1);
      break;
    case PixelFormat::pf4bit:
      // Even pixels take the high nibble and odd pixels the low one.
      for (int x = 0; x < width; ++x) put_index(x, (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4));
      break;
    case PixelFormat::pf8bit:
      for (int x = 0; x < width; ++x) put_index(x, src[x]);
      break;
    case PixelFormat::pf15bit:
      for (int x = 0; x < width; ++x) {
        unsigned w = src[2 * x] | (src[2 * x + 1] << 8);
        uint8_t* o = out + 4 * x;
        // Expand5 copies the top bits into the bottom, so 31 becomes 255 and 16 becomes 132.
        o[0] = Expand5(w & 31);
        o[1] = Expand5((w >> 5) & 31);
        o[2] = Expand5((w >> 10) & 31);
        o[3] = 0;
      }
      break;
    case PixelFormat::pf16bit:
      for (int x = 0; x < width; ++x) {
        unsigned w = src[2 * x] | (src[2 * x + 1] << 8);
        uint8_t* o = out + 4 * x;
        o[0] = Expand5(w & 31);
        o[1] = Expand6((w >> 5) & 63);
        o[2] = Expand5((w >> 11) & 31);
        o[3] = 0;
      }
      break;
    case PixelFormat::pf24bit:
      for (int x = 0; x < width; ++x) {
        uint8_t* o = out + 4 * x;
        o[0] = src[3 * x];
        o[1] = src[3 * x + 1];
        o[2] = src[3 * x + 2];
        o[3] = 0;
      }
      break;
    case PixelFormat::pf32bit:
      for (int x = 0; x < 4 * width; ++x) out[x] = src[x];
      break;
    case PixelFormat::pfCustom:
      break;
  }
}

void EncodeRow(const uint8_t* in, int width, PixelFormat pf, NearestColor* mapper, uint8_t* dst) {
  switch (pf) {
    case PixelFormat::pf1bit:
      // Bits are OR-ed into place below, so each byte the row touches is zeroed first; stepping by
      // 8 clears one byte per eight pixels.
      for (int x = 0; x < width; x += 8) dst[x >> 3] = 0;
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = in + 4 * x;
        // For the indexed formats mapper must not be null; only the low bit of its index is kept
        // here.
        if (mapper->Index(p[0], p[1], p[2]) & 1) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
      }
      break;
    case PixelFormat::pf4bit:
      for (int x = 0; x < width; x += 2) dst[x >> 1] = 0;
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = in + 4 * x;
        unsigned idx = mapper->Index(p[0], p[1], p[2]) & 15;
        dst[x >> 1] |= uint8_t((x & 1) ? idx : idx << 4);
      }
      break;
    case PixelFormat::pf8bit:
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = in + 4 * x;
        dst[x] = mapper->Index(p[0], p[1], p[2]);
      }
      break;
    case PixelFormat::pf15bit:
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = in + 4 * x;
        // Components are truncated to their top 5 bits: 255 packs to 31 and decodes back to 255,
        // while 100 packs to 12 and decodes to 99.
        unsigned w = (p[0] >> 3) | ((p[1] >> 3) << 5) | ((p[2] >> 3) << 10);
        dst[2 * x] = uint8_t(w);
        dst[2 * x + 1] = uint8_t(w >> 8);
      }
      break;
    case PixelFormat::pf16bit:
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = in + 4 * x;
        unsigned w = (p[0] >> 3) | ((p[1] >> 2) << 5) | ((p[2] >> 3) << 11);
        dst[2 * x] = uint8_t(w);
        dst[2 * x + 1] = uint8_t(w >> 8);
      }
      break;
    case PixelFormat::pf24bit:
      for (int x = 0; x < width; ++x) {
        dst[3 * x] = in[4 * x];
        dst[3 * x + 1] = in[4 * x + 1];
        dst[3 * x + 2] = in[4 * x + 2];
      }
      break;
    case PixelFormat::pf32bit:
      for (int x = 0; x < 4 * width; ++x) dst[x] = in[x];
      break;
    case PixelFormat::pfCustom:
      break;
  }
}

uint8_t NearestColor::Index(uint8_t blue, uint8_t green, uint8_t red) {
  // The cache key packs blue, green and red into the low 24 bits, one byte each.
  uint32_t key = uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16;
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  uint8_t best = 0;
  int best_d = -1;
  for (std::size_t i = 0; i < palette_.size() && i < 256; ++i) {
    int db = int(palette_[i].Blue) - blue, dg = int(palette_[i].Green) - green, dr = int(palette_[i].Red) - red;
    int d = db * db + dg * dg + dr * dr;
    // A strict less-than keeps the lowest index on ties. An exact match ends the search, and an
    // empty palette returns index 0.
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = uint8_t(i);
      if (d == 0) break;
    }
  }
  if (cache_.size() >= (1u << 16)) cache_.clear();  // bounds memory on true-colour pictures
  cache_.emplace(key, best);
  return best;
}

}  // namespace vexlo
