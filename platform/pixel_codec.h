#pragma once
// Row conversion between the bitmap pixel formats and 32-bit B,G,R,X pixels.
// Internal to platform/.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/pixel_format.h"

namespace vexlo {

// Expands one row of Width pixels in format Pf to 4 bytes per pixel (B, G, R,
// X). X is the fourth byte of a 32-bit source and 0 otherwise. Indices beyond
// Palette give black.
void DecodeRow(const uint8_t* src, PixelFormat pf, int width, const std::vector<RGBQuad>& palette,
               uint8_t* bgrx);

class NearestColor;

// Packs Width B,G,R,X pixels into format Pf. Indexed formats need Mapper.
void EncodeRow(const uint8_t* bgrx, int width, PixelFormat pf, NearestColor* mapper, uint8_t* dst);

// Index of the nearest palette entry: squared RGB distance, lowest index on ties.
class NearestColor {
 public:
  explicit NearestColor(const std::vector<RGBQuad>& palette) : palette_(palette) {}
  uint8_t Index(uint8_t blue, uint8_t green, uint8_t red);

 private:
  std::vector<RGBQuad> palette_;
  std::unordered_map<uint32_t, uint8_t> cache_;
};

// Bit replication of 5- and 6-bit components to 8 bits.
constexpr uint8_t Expand5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
constexpr uint8_t Expand6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

}  // namespace vexlo
