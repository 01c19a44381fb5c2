#pragma once
// VideoSurface: the offscreen picture of the video panel, in place of a DirectDraw
// offscreen surface. Rows are top-down with a pitch that may exceed the row's bytes;
// pixels are 3 (B, G, R) or 4 (B, G, R, unused) bytes. Writers and readers hold the
// surface lock while they touch the pixels.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vexlo {

// What a lock hands out.
struct SurfaceDesc {
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  int bitsPerPixel = 0;
  uint8_t* bits = nullptr;
};

class VideoSurface {
 public:
  // Largest surface, in bytes, that will be allocated.
  static constexpr int64_t kMaxBytes = int64_t{256} << 20;

  // A zero-filled surface. pitch 0 picks the row's bytes rounded up to 64. Throws
  // EDirectDrawError for sizes below 1, a pitch shorter than a row, more than
  // kMaxBytes, or a depth other than 8, 16, 24 or 32 bits.
  VideoSurface(int32_t width, int32_t height, int bitsPerPixel, int32_t pitch = 0);
  VideoSurface(const VideoSurface&) = delete;
  VideoSurface& operator=(const VideoSurface&) = delete;

  // Waits for the lock and describes the pixels; false (and no lock held) when the
  // surface is lost.
  bool Lock(SurfaceDesc& desc);
  void Unlock();

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t Pitch() const { return pitch_; }
  int BitsPerPixel() const { return bitsPerPixel_; }

  // A lost surface refuses every lock, as a surface whose memory went away.
  void SetLost(bool lost) { lost_ = lost; }

 private:
  int32_t width_, height_, pitch_;
  int bitsPerPixel_;
  std::vector<uint8_t> pixels_;
  std::mutex mutex_;
  std::atomic<bool> lost_{false};
};

// Holds a surface's lock for a scope.
class SurfaceLock {
 public:
  explicit SurfaceLock(VideoSurface& surface) : surface_(surface), held_(surface.Lock(desc_)) {}
  ~SurfaceLock() {
    if (held_) surface_.Unlock();
  }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

  explicit operator bool() const { return held_; }
  const SurfaceDesc& desc() const { return desc_; }

 private:
  VideoSurface& surface_;
  SurfaceDesc desc_;
  bool held_;
};

// Fills the whole surface with the raw pixel value colour (its low bytes, lowest
// first; 0 is black). Throws EDirectDrawError when the surface cannot be locked.
void FillSurface(VideoSurface& surface, uint32_t colour);

}  // namespace vexlo
