#pragma once
// The capture: the video surface copied into a 24-bit bitmap at the frame's size, so
// that what is saved is exactly what is shown, effect included.
#include "app/playback/video_surface.h"
#include "platform/bitmap.h"

namespace vexlo {

// Makes bitmap the surface's size at 24 bits and copies the first three bytes of each
// surface pixel. A surface that cannot be locked leaves bitmap as it was; one below
// 24 bits per pixel throws Exception "Unsupported pixel format".
void CopySurfaceToBitmap(VideoSurface& surface, Bitmap& bitmap);

}  // namespace vexlo
