#pragma once
// Platform bitmaps as Qt images.
#include <QImage>

#include "platform/bitmap.h"

namespace vexlo {

// A 32-bit copy (QImage::Format_RGB32) of bitmap, whatever its depth; a null image
// for an empty bitmap.
QImage BitmapToImage32(const Bitmap& bitmap);

}  // namespace vexlo
