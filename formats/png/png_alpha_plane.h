#pragma once
// The opacity of every pixel of a PNG picture, as drawing it treats the pixel.
#include <cstdint>
#include <vector>

#include "platform/color.h"

namespace vexlo {

class TChunktRNS;
class TPNGObject;

// Width x Height bytes, rows from the top: grey and RGB with alpha their alpha plane; palette
// pictures with a tRNS chunk the alpha of each pixel's index (255 for entries beyond the chunk's
// data); pictures drawn with a key colour (AlphaKind 1) 0 where the pixel shows KeyColor, else
// 255; opaque pictures 255. Empty without pixels.
std::vector<uint8_t> PixelAlphaPlane(const TPNGObject& png);

// That plane a row at a time, for callers that hold a row rather than the plane. What every row
// needs of the chunks is found once, when made.
class PixelAlphaRows {
 public:
  explicit PixelAlphaRows(const TPNGObject& png);
  // Row y (0 = top) into out, Width bytes; y must lie inside a picture with pixels.
  void Row(int y, uint8_t* out) const;

 private:
  const TPNGObject& png_;
  int kind_;
  const TChunktRNS* trns_;
  Color key_;
};

}  // namespace vexlo
