/*
 * Performs the bilinear resize in 15-bit fixed point. A non-24-bit source is first converted in a
 * copy. Each destination pixel then blends four neighbouring source pixels by weights that sum to
 * 0x8000.
 */
#include "app/common/smooth_resize.h"

#include <optional>

namespace vexlo {

void SmoothResize(const Bitmap& src, Bitmap& dst) {
  if (src.Empty() || dst.Empty()) return;
  std::optional<Bitmap> converted;
  const Bitmap* s = &src;
  if (src.GetPixelFormat() != PixelFormat::pf24bit) {
    converted.emplace(src);
    converted->SetPixelFormat(PixelFormat::pf24bit);
    s = &*converted;
  }
  dst.SetPixelFormat(PixelFormat::pf24bit);

  const int64_t sw = s->Width(), sh = s->Height();
  const int64_t dw = dst.Width(), dh = dst.Height();
  // Example: sw = 3 and dw = 4 give stepX = (2 << 15) / 4 = 16384, so the columns sample source x
  // = 0, 0.5, 1 and 1.5.
  const int64_t stepX = ((sw - 1) << 15) / dw;
  const int64_t stepY = ((sh - 1) << 15) / dh;

  int64_t fy = 0;
  for (int i = 0; i < dh; ++i, fy += stepY) {
    const int y = static_cast<int>(fy >> 15);
    // With one source row, stepY is zero and y + 1 would be past the end, so the same row is used
    // twice.
    const int y2 = sh == 1 ? y : y + 1;
    const int64_t FY = fy & 0x7FFF;
    const uint8_t* top = s->ScanLine(y);
    const uint8_t* bottom = s->ScanLine(y2);
    uint8_t* out = dst.ScanLine(i);
    int64_t fx = 0;
    for (int j = 0; j < dw; ++j, fx += stepX, out += 3) {
      const int64_t x = fx >> 15;
      const int64_t x2 = sw == 1 ? x : x + 1;
      const int64_t FX = fx & 0x7FFF;
      const int64_t wTR = (FX * (0x8000 - FY)) >> 15;
      // The left weights take the remainder, so the four weights sum exactly to 0x8000 and a
      // blended channel never exceeds 255.
      const int64_t wTL = (0x8000 - FY) - wTR;
      const int64_t wBR = (FX * FY) >> 15;
      const int64_t wBL = FY - wBR;
      for (int c = 0; c < 3; ++c) {
        const int64_t v = top[x * 3 + c] * wTL + top[x2 * 3 + c] * wTR +
                          bottom[x * 3 + c] * wBL + bottom[x2 * 3 + c] * wBR;
        out[c] = static_cast<uint8_t>(v >> 15);
      }
    }
  }
}

}  // namespace vexlo
