#pragma once
// Row geometry shared by the PNG writer and reader. All sizes are 64-bit: a header may hold any
// 32-bit width.

#include <cstdint>

namespace vexlo {

// Bytes of pixel data for n pixels: b = n x BitDepth; types 0 and 3: (b + 7) div 8; type 2: b x 3
// div 8; type 4: b x 2 div 8; type 6: b x 4 div 8; any other type: 0.
uint64_t BytesForPixels(uint64_t n, uint8_t colorType, uint8_t bitDepth);

struct LineGeometry {
  uint64_t LineSize = 0;   // bytes of pixel data of one row (no filter byte)
  uint32_t PixelStep = 0;  // bytes per complete pixel for the filters; 0 for an unknown colour type
};

// LineSize = BytesForPixels(width); PixelStep by colour type: 0: 2 at depth 16, else 1; 3: 1;
// 2: BitDepth x 3 div 8; 4: BitDepth div 4; 6: BitDepth div 2; other types 0.
LineGeometry LineGeometryOf(uint32_t width, uint8_t colorType, uint8_t bitDepth);

// Pixels of one row of Adam7 pass (0..6) in a picture of the given width.
uint32_t Adam7PassWidth(uint32_t width, int pass);

}  // namespace vexlo
