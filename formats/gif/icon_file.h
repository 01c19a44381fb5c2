#pragma once
// Icons for the GIF frame import: the largest image of an ICO file and where it is
// transparent.
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace vexlo {

class Stream;

struct IconImage {
  Bitmap Image;               // 24 bits, drawn on black
  std::vector<uint8_t> Mask;  // Width x Height bytes, rows top to bottom, 1 = transparent
};

// Reads the largest image of an ICO file at the stream's position through TInternalIcon.
// Other file types (a header other than 0, 1, count), damaged or truncated files raise
// GIFException "Invalid icon".
IconImage ReadIconFile(Stream& stream);

}  // namespace vexlo
