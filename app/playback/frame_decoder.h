#pragma once
// What the play thread and the single-frame step need of a decoder.
#include <cstdint>

namespace vexlo {

// Pixel formats of the decoder's frames.
enum : uint8_t { kPixelFormatNone = 0, kPixelFormatRgb24 = 1, kPixelFormatLuma = 2 };

class FrameDecoder {
 public:
  virtual ~FrameDecoder() = default;
  // Decodes the next picture; null at the end of the stream or with no video open.
  // The buffer belongs to the decoder and is overwritten by the next call.
  virtual const uint8_t* GetFrame() = 0;
  virtual void SetPixelFormat(uint8_t format) = 0;
  // Format of the frames GetFrame returns from now on.
  virtual uint8_t PixelFormat() const = 0;
  // Frame size of the open video.
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
};

}  // namespace vexlo
