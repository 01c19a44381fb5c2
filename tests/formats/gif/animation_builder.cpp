#include "animation_builder.h"

#include <algorithm>
#include <memory>

#include "formats/gif/gif_extensions.h"
#include "formats/gif/main_thread_calls.h"
#include "platform/canvas.h"

namespace vexlo::test {

void BuildAnimation(TGIFPicture& gif, int screenWidth, int screenHeight, const std::vector<FrameSpec>& frames) {
  gif.ClearImage();
  gif.SetWidth(screenWidth);
  gif.SetHeight(screenHeight);
  for (const FrameSpec& spec : frames) {
    auto frame = std::make_unique<TGIFSubImage>(&gif);
    frame->SetFrameBounds(spec.Left, spec.Top, spec.Width, spec.Height);
    for (Color c : spec.Colours) frame->LocalTable().AddColorChecked(c);
    for (int y = 0; y < spec.Height; ++y)
      for (int x = 0; x < spec.Width; ++x)
        frame->FramePixel(x, y) = spec.Pixels.empty() ? 0 : spec.Pixels[static_cast<size_t>(y) * spec.Width + x];
    if (spec.LoopCount >= 0) {
      auto loop = std::make_unique<TGIFAppExtNSLoop>(frame.get());
      loop->LoopCount = static_cast<uint16_t>(spec.LoopCount);
      frame->ExtensionBlocks().Add(std::move(loop));
    }
    if (spec.Delay >= 0 || spec.Disposal >= 0 || spec.Transparent >= 0) {
      auto control = std::make_unique<TGIFGraphicControlExtension>(frame.get());
      if (spec.Delay >= 0) control->SetDelay(static_cast<uint16_t>(spec.Delay));
      if (spec.Disposal >= 0) control->SetDisposal(spec.Disposal);
      if (spec.Transparent >= 0) {
        control->SetTransparentFlag(true);
        control->SetTransparentIndex(spec.Transparent);
      }
      frame->ExtensionBlocks().Add(std::move(control));
    }
    gif.AddFrame(std::move(frame));
  }
}

FrameSpec SolidFrame(int left, int top, int width, int height, Color colour) {
  FrameSpec spec;
  spec.Left = left;
  spec.Top = top;
  spec.Width = width;
  spec.Height = height;
  spec.Colours = {colour};
  return spec;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    MainThreadCalls().CheckSynchronize(std::chrono::milliseconds(2));
  }
  return true;
}

Bitmap FilledBitmap(int width, int height, Color colour) {
  Bitmap b(width, height, PixelFormat::pf24bit);
  FillRect(b, Bounds(0, 0, width, height), colour);
  return b;
}

}  // namespace vexlo::test
