#pragma once
// The opacity of every pixel of a PNG picture, as drawing it treats the pixel.
#include <cstdint>
#include <vector>

namespace vexlo {

class TPNGObject;

// Width x Height bytes, rows from the top: grey and RGB with alpha their alpha plane; palette
// pictures with a tRNS chunk the alpha of each pixel's index (255 for entries beyond the chunk's
// data); pictures drawn with a key colour (AlphaKind 1) 0 where the pixel shows KeyColor, else
// 255; opaque pictures 255. Empty without pixels.
std::vector<uint8_t> PixelAlphaPlane(const TPNGObject& png);

// Row y (0 = top) of that plane into out, Width bytes; y must lie inside a picture with pixels.
void PixelAlphaRow(const TPNGObject& png, int y, uint8_t* out);

}  // namespace vexlo
