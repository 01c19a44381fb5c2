#pragma once
// Icons for the GIF frame import: the image of one entry of an ICO file and
// its AND mask (1 where the icon is transparent).
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace vexlo {

class Stream;

struct IconImage {
  Bitmap Image;
  std::vector<uint8_t> Mask;  // Width x Height bytes, rows top to bottom
};

// Reads the largest entry of an ICO file at the stream's position. PNG
// entries, damaged or truncated files raise GIFException "Invalid icon".
IconImage ReadIconFile(Stream& stream);

}  // namespace vexlo
