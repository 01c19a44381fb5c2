#pragma once
// Pixel formats and colour-table entries of device-independent bitmaps.
#include <cstdint>

namespace vexlo {

// pf15bit is 5-5-5 (top bit unused), pf16bit is 5-6-5, both little-endian
// words with blue in the low bits; pf24bit is B,G,R; pf32bit is B,G,R,X.
// pfCustom names a layout no bitmap can hold (a bitmap refuses it).
enum class PixelFormat { pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// One colour-table entry as stored in a BMP file.
struct RGBQuad {
  uint8_t Blue = 0, Green = 0, Red = 0, Reserved = 0;
  friend constexpr bool operator==(const RGBQuad&, const RGBQuad&) = default;
};

constexpr RGBQuad MakeQuad(uint8_t red, uint8_t green, uint8_t blue) { return RGBQuad{blue, green, red, 0}; }

// Storage bits per pixel (16 for pf15bit, 0 for pfCustom).
constexpr int BitsPerPixel(PixelFormat pf) {
  switch (pf) {
    case PixelFormat::pf1bit: return 1;
    case PixelFormat::pf4bit: return 4;
    case PixelFormat::pf8bit: return 8;
    case PixelFormat::pf15bit: return 16;
    case PixelFormat::pf16bit: return 16;
    case PixelFormat::pf24bit: return 24;
    case PixelFormat::pf32bit: return 32;
    case PixelFormat::pfCustom: return 0;
  }
  return 0;
}

constexpr bool IsIndexed(PixelFormat pf) {
  return pf == PixelFormat::pf1bit || pf == PixelFormat::pf4bit || pf == PixelFormat::pf8bit;
}

// Largest palette of an indexed format (0 for the others).
constexpr int MaxPaletteSize(PixelFormat pf) { return IsIndexed(pf) ? 1 << BitsPerPixel(pf) : 0; }

}  // namespace vexlo
