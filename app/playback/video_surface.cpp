/*
 * Validates the depth, size and stride, allocates a zero-filled pixel buffer and hands it out
 * under a mutex that Lock takes and Unlock releases.
 */
#include "app/playback/video_surface.h"

#include "app/playback/direct_draw_errors.h"

namespace vexlo {

VideoSurface::VideoSurface(int32_t width, int32_t height, int bitsPerPixel, int32_t pitch)
    : width_(width), height_(height), pitch_(pitch), bitsPerPixel_(bitsPerPixel) {
  if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
    throw EDirectDrawError(kDDErrInvalidPixelFormat);
  if (width < 1 || height < 1) throw EDirectDrawError(kDDErrInvalidParams);
  const int64_t rowBytes = int64_t{width} * (bitsPerPixel / 8);
  // With pitch 0 the row is rounded up to a multiple of 64 bytes: width 100 at 24 bits gives 300,
  // and (300 + 63) / 64 * 64 = 320.
  const int64_t stride = pitch == 0 ? (rowBytes + 63) / 64 * 64 : pitch;
  // The 64-bit arithmetic keeps width times depth and stride times height from overflowing before
  // the kMaxBytes limit is checked.
  if (stride < rowBytes || stride > kMaxBytes || stride * height > kMaxBytes)
    throw EDirectDrawError(kDDErrInvalidParams);
  pitch_ = static_cast<int32_t>(stride);
  pixels_.assign(static_cast<std::size_t>(stride * height), 0);
}

bool VideoSurface::Lock(SurfaceDesc& desc) {
  // A lost surface returns before the mutex is taken, so the caller must not call Unlock.
  if (lost_) return false;
  mutex_.lock();
  desc = {width_, height_, pitch_, bitsPerPixel_, pixels_.data()};
  return true;
}

void VideoSurface::Unlock() { mutex_.unlock(); }

void FillSurface(VideoSurface& surface, uint32_t colour) {
  SurfaceLock lock(surface);
  if (!lock) throw EDirectDrawError(kDDErrSurfaceLost);
  const SurfaceDesc& d = lock.desc();
  const int bytes = d.bitsPerPixel / 8;
  // The bytes go lowest first, so 0x00FF8040 at 24 bits writes 40, 80, FF per pixel; the pitch
  // padding past the width is not touched.
  uint8_t value[4] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                      static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 24)};
  for (int32_t y = 0; y < d.height; ++y) {
    uint8_t* p = d.bits + static_cast<std::ptrdiff_t>(y) * d.pitch;
    for (int32_t x = 0; x < d.width; ++x)
      for (int b = 0; b < bytes; ++b) *p++ = value[b];
  }
}

}  // namespace vexlo
