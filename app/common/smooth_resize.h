#pragma once
// Bilinear resize of a picture into a bitmap of the wanted size, in 15-bit fixed
// point: StepX = ((sw - 1) << 15) div dw, StepY likewise, so the last source column
// and row are approached but never passed (a picture resized to its own size is
// stretched by one pixel's worth).
#include "platform/bitmap.h"

namespace vexlo {

// Dst keeps its width and height and becomes 24 bits per pixel with its pixels
// replaced. Src is left as it is (a copy is converted when it is not 24-bit). An empty
// source or destination changes nothing.
void SmoothResize(const Bitmap& src, Bitmap& dst);

}  // namespace vexlo
