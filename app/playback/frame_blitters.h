#pragma once
// The frame blitters: each writes one decoded frame into the video surface, one per
// display effect. A blitter is told the frame's size and pixel format and refuses a
// frame that does not match the surface or the format it converts (it then writes
// nothing and returns false, as it does when the surface cannot be locked). Surface
// depths other than 24 and 32 bits are left unwritten.
#include <atomic>
#include <cstdint>

#include "app/playback/frame_decoder.h"
#include "app/playback/video_surface.h"

namespace vexlo {

// The decoder's frame: RGB24 frames are width*height B,G,R pixels, rows bottom-up with
// no padding; luma frames width*height bytes, rows top-down.
struct FrameFormat {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t pixelFormat = kPixelFormatRgb24;
};

using FrameBlitterProc = bool (*)(const uint8_t* frame, const FrameFormat& format,
                                  VideoSurface& surface);

// RGB24 frame, colours as they are.
bool RGBFrameBlitter(const uint8_t* frame, const FrameFormat& format, VideoSurface& surface);
// Luma frame as grey.
bool GrayFrameBlitter(const uint8_t* frame, const FrameFormat& format, VideoSurface& surface);
// RGB24 frame with each channel ORed with the bytes above it (32-bit surfaces only;
// on 24 bits it is the RGB blitter).
bool ClassicFrameBlitter(const uint8_t* frame, const FrameFormat& format, VideoSurface& surface);

// The pixel format a blitter converts.
uint8_t PixelFormatFor(FrameBlitterProc blitter);

// The blitter of the chosen effect. Written by the main thread, read by whoever decodes
// the next frame, which first puts the decoder into the blitter's pixel format
// (ApplyFrameEffect), so a frame is always blitted by the blitter of its format.
extern std::atomic<FrameBlitterProc> FrameBlitter;

// Sets the decoder's pixel format to the current blitter's and returns that blitter.
// Called by the decoding thread right before it asks for a frame.
FrameBlitterProc ApplyFrameEffect(FrameDecoder& decoder);

}  // namespace vexlo
