/*
 * Copies a locked video surface row by row into a 24-bit bitmap, stepping by the surface's pitch
 * and pixel size.
 */
#include "app/playback/surface_capture.h"

#include "platform/exceptions.h"

namespace vexlo {

void CopySurfaceToBitmap(VideoSurface& surface, Bitmap& bitmap) {
  SurfaceLock lock(surface);
  if (!lock) return;
  const SurfaceDesc& d = lock.desc();
  bitmap.SetSize(d.width, d.height);
  bitmap.SetPixelFormat(PixelFormat::pf24bit);
  if (d.bitsPerPixel < 24) throw Exception("Unsupported pixel format");
  // step is 3 or 4 bytes, but only the first three of each pixel are copied, so a 32-bit surface
  // loses its fourth byte.
  const int step = d.bitsPerPixel / 8;
  for (int32_t y = 0; y < d.height; ++y) {
    const uint8_t* s = d.bits + static_cast<std::ptrdiff_t>(y) * d.pitch;
    uint8_t* o = bitmap.ScanLine(y);
    for (int32_t x = 0; x < d.width; ++x, s += step, o += 3) {
      o[0] = s[0];
      o[1] = s[1];
      o[2] = s[2];
    }
  }
}

}  // namespace vexlo
