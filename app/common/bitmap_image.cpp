#include "app/common/bitmap_image.h"

namespace vexlo {

QImage BitmapToImage32(const Bitmap& bitmap) {
  if (bitmap.Empty()) return QImage();
  Bitmap copy(bitmap);
  copy.SetPixelFormat(PixelFormat::pf32bit);
  // Rows of B, G, R and a fourth byte that is never alpha: RGB32 in memory order.
  QImage image(copy.Width(), copy.Height(), QImage::Format_RGB32);
  for (int y = 0; y < copy.Height(); ++y) {
    const uint8_t* in = copy.ScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < copy.Width(); ++x) out[x] = qRgb(in[4 * x + 2], in[4 * x + 1], in[4 * x]);
  }
  return image;
}

}  // namespace vexlo
