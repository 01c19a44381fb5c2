/*
 * Converts decoded frames into the locked video surface, one function per display effect, and
 * keeps the chosen effect in an atomic function pointer. Each blitter locks the surface, checks
 * the frame against it with Fits, then writes row by row. RGB frames are flipped from bottom-up to
 * top-down; luma frames are copied in order. ApplyFrameEffect reads the pointer once and sets the
 * decoder's pixel format to match, so the frame decoded next goes through the blitter returned.
 */
#include "app/playback/frame_blitters.h"

#include <cstring>

namespace vexlo {

// Playback starts with the RGB effect.
std::atomic<FrameBlitterProc> FrameBlitter{&RGBFrameBlitter};

namespace {

bool Fits(const uint8_t* frame, const FrameFormat& format, const SurfaceDesc& d, uint8_t want) {
  return frame && format.pixelFormat == want && format.width == d.width &&
         format.height == d.height && format.width > 0 && format.height > 0;
}

// Rows are addressed by the surface pitch, which may exceed the bytes of a row's pixels.
uint8_t* SurfaceRow(const SurfaceDesc& d, int32_t y) {
  return d.bits + static_cast<std::ptrdiff_t>(y) * d.pitch;
}

// Frame rows in memory order, the first one into the bottom surface row.
const uint8_t* FrameRowBottomUp(const uint8_t* frame, const FrameFormat& f, int32_t surfaceRow) {
  const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(f.width) * 3;
  // For example with height 4, surface row 0 reads frame row 3 and surface row 3 reads frame row
  // 0.
  return frame + static_cast<std::ptrdiff_t>(f.height - 1 - surfaceRow) * rowBytes;
}

void CopyRows24(const uint8_t* frame, const FrameFormat& f, const SurfaceDesc& d) {
  // A 24-bit surface pixel has the same three-byte layout as the frame's, so each row is copied
  // verbatim; only the row start follows the pitch.
  const std::size_t rowBytes = static_cast<std::size_t>(f.width) * 3;
  for (int32_t y = 0; y < d.height; ++y)
    std::memcpy(SurfaceRow(d, y), FrameRowBottomUp(frame, f, y), rowBytes);
}

}  // namespace

bool RGBFrameBlitter(const uint8_t* frame, const FrameFormat& format, VideoSurface& surface) {
  SurfaceLock lock(surface);
  if (!lock) return false;
  const SurfaceDesc& d = lock.desc();
  if (!Fits(frame, format, d, kPixelFormatRgb24)) return false;
  if (d.bitsPerPixel == 32) {
    for (int32_t y = 0; y < d.height; ++y) {
      const uint8_t* s = FrameRowBottomUp(frame, format, y);
      uint8_t* o = SurfaceRow(d, y);
      for (int32_t x = 0; x < d.width; ++x, s += 3, o += 4) {
        o[0] = s[0];
        o[1] = s[1];
        o[2] = s[2];
        // The fourth byte is zeroed; painting reads the surface as RGB32 and ignores it.
        o[3] = 0;
      }
    }
  } else if (d.bitsPerPixel == 24) {
    CopyRows24(frame, format, d);
  }
  return true;
}

bool GrayFrameBlitter(const uint8_t* frame, const FrameFormat& format, VideoSurface& surface) {
  SurfaceLock lock(surface);
  if (!lock) return false;
  const SurfaceDesc& d = lock.desc();
  if (!Fits(frame, format, d, kPixelFormatLuma)) return false;
  // Other depths count as success although nothing is written.
  if (d.bitsPerPixel != 32 && d.bitsPerPixel != 24) return true;
  const int bytes = d.bitsPerPixel / 8;
  for (int32_t y = 0; y < d.height; ++y) {
    // Luma rows are top-down with a stride of the frame width, so surface row y reads frame row y.
    const uint8_t* s = frame + static_cast<std::ptrdiff_t>(y) * format.width;
    uint8_t* o = SurfaceRow(d, y);
    for (int32_t x = 0; x < d.width; ++x, o += bytes) {
      o[0] = o[1] = o[2] = s[x];
      if (bytes == 4) o[3] = 0;
    }
  }
  return true;
}

bool ClassicFrameBlitter(const uint8_t* frame, const FrameFormat& format, VideoSurface& surface) {
  SurfaceLock lock(surface);
  if (!lock) return false;
  const SurfaceDesc& d = lock.desc();
  if (!Fits(frame, format, d, kPixelFormatRgb24)) return false;
  if (d.bitsPerPixel == 24) {
    CopyRows24(frame, format, d);
  } else if (d.bitsPerPixel == 32) {
    // One past the frame's last byte, used to stop the look-ahead at the final pixel.
    const uint8_t* end = frame + static_cast<std::ptrdiff_t>(format.width) * format.height * 3;
    for (int32_t y = 0; y < d.height; ++y) {
      const uint8_t* s = FrameRowBottomUp(frame, format, y);
      uint8_t* o = SurfaceRow(d, y);
      for (int32_t x = 0; x < d.width; ++x, s += 3, o += 4) {
        // The byte after the pixel (the next pixel's blue); none after the last one.
        const uint32_t next = s + 3 < end ? s[3] : 0;
        const uint32_t v = s[0] | (uint32_t{s[1]} << 8) | (uint32_t{s[2]} << 16) | (next << 24);
        // Each byte of c is its own byte of v ORed with every higher byte. For example, B 0x10, G
        // 0x02, R 0x00 and next 0x40 give v 0x40000210 and c 0x40404252: blue 0x52, green 0x42,
        // red 0x40, fourth byte 0x40.
        const uint32_t c = v | (v >> 8) | (v >> 16) | (v >> 24);
        o[0] = static_cast<uint8_t>(c);
        o[1] = static_cast<uint8_t>(c >> 8);
        o[2] = static_cast<uint8_t>(c >> 16);
        o[3] = static_cast<uint8_t>(c >> 24);
      }
    }
  }
  return true;
}

uint8_t PixelFormatFor(FrameBlitterProc blitter) {
  // Every blitter other than the gray one takes RGB24 frames.
  return blitter == &GrayFrameBlitter ? kPixelFormatLuma : kPixelFormatRgb24;
}

FrameBlitterProc ApplyFrameEffect(FrameDecoder& decoder) {
  // Loaded once, so the format set here and the blitter returned agree even if the main thread
  // switches effects meanwhile.
  FrameBlitterProc blitter = FrameBlitter.load();
  const uint8_t format = PixelFormatFor(blitter);
  // The decoder is called only when the format differs, not on every frame.
  if (decoder.PixelFormat() != format) decoder.SetPixelFormat(format);
  return blitter;
}

}  // namespace vexlo
