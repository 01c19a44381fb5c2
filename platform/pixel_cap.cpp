/*
 * Checks picture sizes before anything is allocated: first the pixel count against the cap, then
 * the DIB byte count with overflow-checked arithmetic.
 */
#include "platform/pixel_cap.h"

#include "platform/exceptions.h"

namespace vexlo {

void CheckPixelCap(int64_t width, int64_t height) {
  if (width < 0 || height < 0) throw EInvalidGraphic("Invalid image dimensions");
  auto pixels = CheckedMul(width, height);
  if (!pixels || *pixels > kMaxImagePixels) throw EInvalidGraphic("Image dimensions exceed the pixel limit");
}

int64_t DibImageBytes(int64_t width, int64_t height, int bits_per_pixel) {
  CheckPixelCap(width, height);
  // The cap is checked first, which keeps the row and total products small; an empty checked
  // result on overflow throws.
  auto row = AlignedRowBytes(width, bits_per_pixel, 32);
  if (!row) throw EInvalidGraphic("Invalid image dimensions");
  auto total = CheckedMul(*row, height);
  if (!total) throw EInvalidGraphic("Invalid image dimensions");
  return *total;
}

}  // namespace vexlo
