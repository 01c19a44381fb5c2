/*
 * Builds animated GIF pictures in memory for tests and pumps the main-thread call queue.
 * BuildAnimation turns each TestFrame description into a TGIFSubImage with its local colours,
 * pixels and optional loop and graphic control blocks. PumpUntil runs queued calls until a
 * condition holds or too many pumps run nothing.
 */
#include "animation_builder.h"

#include <algorithm>
#include <memory>

#include "formats/gif/gif_extensions.h"
#include "formats/gif/main_thread_calls.h"
#include "platform/canvas.h"

namespace vexlo::test {

void BuildAnimation(TGIFPicture& gif, int screenWidth, int screenHeight, const std::vector<TestFrame>& frames) {
  // Clearing first means the picture holds only the listed frames, whatever it held before.
  gif.ClearImage();
  gif.SetWidth(screenWidth);
  gif.SetHeight(screenHeight);
  for (const TestFrame& desc : frames) {
    auto frame = std::make_unique<TGIFSubImage>(&gif);
    frame->SetFrameBounds(desc.Left, desc.Top, desc.Width, desc.Height);
    for (Color c : desc.Colours) frame->LocalTable().AddColorChecked(c);
    for (int y = 0; y < desc.Height; ++y)
      for (int x = 0; x < desc.Width; ++x)
        frame->FramePixel(x, y) = desc.Pixels.empty() ? 0 : desc.Pixels[static_cast<size_t>(y) * desc.Width + x];
    // The loop block is added before the graphic control block, so it comes first in the frame's
    // extension list.
    if (desc.LoopCount >= 0) {
      auto loop = std::make_unique<TGIFAppExtNSLoop>(frame.get());
      loop->LoopCount = static_cast<uint16_t>(desc.LoopCount);
      frame->ExtensionBlocks().Add(std::move(loop));
    }
    if (desc.Delay >= 0 || desc.Disposal >= 0 || desc.Transparent >= 0) {
      auto control = std::make_unique<TGIFGraphicControlExtension>(frame.get());
      if (desc.Delay >= 0) control->SetDelay(static_cast<uint16_t>(desc.Delay));
      if (desc.Disposal >= 0) control->SetDisposal(desc.Disposal);
      if (desc.Transparent >= 0) {
        // A transparent index needs the flag set as well.
        control->SetTransparentFlag(true);
        control->SetTransparentIndex(desc.Transparent);
      }
      frame->ExtensionBlocks().Add(std::move(control));
    }
    gif.AddFrame(std::move(frame));
  }
}

TestFrame SolidFrame(int left, int top, int width, int height, Color colour) {
  TestFrame desc;
  desc.Left = left;
  desc.Top = top;
  desc.Width = width;
  desc.Height = height;
  desc.Colours = {colour};
  return desc;
}

bool PumpUntil(const std::function<bool()>& done) {
  // The default pump waits up to 2 ms for a main-thread call and reports whether one ran.
  return PumpUntil(done, [] { return MainThreadCalls().CheckSynchronize(std::chrono::milliseconds(2)); });
}

bool PumpUntil(const std::function<bool()>& done, const std::function<bool()>& pump) {
  // idle counts every pump that ran nothing over the whole wait and is never reset. After
  // kMaxIdleWaits such pumps with done() still false, the function returns false.
  for (int idle = 0; !done();) {
    if (idle == kMaxIdleWaits) return false;
    if (!pump()) ++idle;
  }
  return true;
}

Bitmap FilledBitmap(int width, int height, Color colour) {
  Bitmap b(width, height, PixelFormat::pf24bit);
  // The whole bitmap is filled, so every pixel has the given colour.
  FillRect(b, Bounds(0, 0, width, height), colour);
  return b;
}

}  // namespace vexlo::test
