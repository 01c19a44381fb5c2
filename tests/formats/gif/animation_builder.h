#pragma once
// Animated GIF pictures built in memory for the painter and rendering tests,
// and a pump of the main-thread call queue.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "formats/gif/gif_picture.h"

namespace vexlo::test {

struct TestFrame {
  int Left = 0, Top = 0, Width = 1, Height = 1;
  std::vector<Color> Colours = {kColorBlack};  // the local table
  std::vector<uint8_t> Pixels;                  // Width x Height indices; empty: all 0
  // A graphic control extension when any of these is set (not -1).
  int Delay = -1, Disposal = -1, Transparent = -1;
  int LoopCount = -1;  // a NETSCAPE2.0 block in front of the frame when set
};

// Clears Gif and builds a picture of ScreenWidth x ScreenHeight with Frames.
void BuildAnimation(TGIFPicture& gif, int screenWidth, int screenHeight, const std::vector<TestFrame>& frames);

// A frame of one colour.
TestFrame SolidFrame(int left, int top, int width, int height, Color colour);

// Runs the main-thread calls until Done() holds; returns Done(). Each pump waits up to 2 ms
// for a call; after kMaxIdleWaits waits that brought none (a minute and more of silence, where
// a working painter needs milliseconds) it gives up: a hang, not a bound on time. Pump, when
// given, runs one pump itself and says whether a call ran.
inline constexpr int kMaxIdleWaits = 30000;
bool PumpUntil(const std::function<bool()>& done);
bool PumpUntil(const std::function<bool()>& done, const std::function<bool()>& pump);

// A 24-bit bitmap of one colour.
Bitmap FilledBitmap(int width, int height, Color colour);

}  // namespace vexlo::test
