// What the painter costs: its buffers follow the destination's size and each frame's work the
// frame's area, so a small file claiming a huge logical screen costs what the preview shows.
// Memory and processor time are measured (the main thread's own for each step), not wall time.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "animation_builder.h"
#include "fake_painter_clock.h"
#include "formats/gif/gif_painter.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/main_thread_calls.h"
#include "platform/canvas.h"
#include "platform/stream.h"
#include "support/resident_meter.h"
#include "support/sanitizer_build.h"
#include "support/tiny_pictures.h"

namespace vexlo {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

nanoseconds ThreadCpu() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec);
}

// Runs Call on this (the main) thread and answers its processor time.
template <typename F>
nanoseconds CpuOf(F&& call) {
  const nanoseconds start = ThreadCpu();
  call();
  return ThreadCpu() - start;
}

struct Playing {
  test::FakePainterClock clock;
  std::unique_ptr<TGIFPicture> gif = std::make_unique<TGIFPicture>();
  int painted = 0;
  int lastFrame = -1;  // the frame of the latest paint
  nanoseconds longestStep{};  // the main thread's longest call: what an Escape waits for

  Playing() {
    gif->AnimationClock = &clock;
    gif->OnAfterFramePaint = [this](TGIFPainter& painter) {
      ++painted;
      lastFrame = painter.FrameIndex();
    };
  }
  // Runs the painter's calls until Frames more frames are painted (false on a hang), keeping the
  // longest pump's processor time.
  bool Play(int frames) {
    const int until = painted + frames;
    const auto pump = [&] {
      bool ran = false;
      longestStep = std::max(longestStep, CpuOf([&] { ran = MainThreadCalls().CheckSynchronize(milliseconds(2)); }));
      return ran;
    };
    return test::PumpUntil([&] { return painted >= until; }, pump);
  }
  nanoseconds Stop() {
    const nanoseconds cpu = CpuOf([this] { gif.reset(); });
    test::PumpUntil([] { return TGIFPainter::LiveCount() == 0; });
    return cpu;
  }
};

// The open dialog's preview of the report's 85-byte file (200 x 6 pixels for a 65535 x 2048
// screen, two 1 x 1 frames restoring the background and the previous picture, looping) took
// 1.2 GB, and every frame copied the whole screen on the main thread.
TEST(GIFPainterCost, APreviewOfAHugeScreenCostsWhatThePreviewShows) {
  const std::vector<uint8_t> file = test::HugeScreenGif();
  ASSERT_EQ(file.size(), 85u);
  Playing p;
  MemoryStream ms(file);
  p.gif->LoadFromStream(ms);
  ASSERT_EQ(p.gif->Width(), 65535);
  Bitmap preview = test::FilledBitmap(200, 6, kColorWhite);
  nanoseconds draw{}, stop{};
  const test::ResidentMeasure m = test::MeasureResident([&] {
    draw = CpuOf([&] { p.gif->Draw(preview, Bounds(0, 0, 200, 6)); });
    ASSERT_TRUE(p.Play(40));
    // Drawing again, as each announced change makes the preview do.
    draw = std::max(draw, CpuOf([&] { p.gif->Draw(preview, Bounds(0, 0, 200, 6)); }));
    stop = p.Stop();
  });
  EXPECT_LT(m.peak, 32 * test::kMiB);
  EXPECT_LT(draw, milliseconds(100));
  EXPECT_LT(p.longestStep, milliseconds(100));
  EXPECT_LT(stop, milliseconds(100));
}

// Tiny frames restoring the background and the previous picture on a 4096 x 2048 screen drawn at
// its size: each frame copies its own area to the target, not the screen (200 frames of whole
// copies were seconds of processor time).
TEST(GIFPainterCost, EachFrameCopiesItsAreaNotTheScreen) {
  Playing p;
  std::vector<test::TestFrame> frames = {test::SolidFrame(10, 10, 2, 2, MakeColor(255, 0, 0)),
                                         test::SolidFrame(4000, 2000, 3, 3, MakeColor(0, 0, 255))};
  frames[0].Disposal = 2;
  frames[1].Disposal = 3;
  frames[0].LoopCount = 0;
  test::BuildAnimation(*p.gif, 4096, 2048, frames);
  Bitmap target = test::FilledBitmap(4096, 2048, MakeColor(0x30, 0x50, 0x90));
  p.gif->Draw(target, Bounds(0, 0, 4096, 2048));
  ASSERT_TRUE(p.Play(2));
  // 10 ms in release and 70 ms under AddressSanitizer, four times that on a busy machine.
  const nanoseconds cpu = CpuOf([&] { ASSERT_TRUE(p.Play(200)); });
  EXPECT_LT(cpu, test::ForBuild(milliseconds(300), milliseconds(1000)));
  // What the last frame leaves: the red one shown with the blue one's place as before it; the
  // blue one shown with the red one's place back to the backdrop.
  const Bitmap& shown = *p.gif->ImageBitmap();
  const bool redLast = p.lastFrame == 0;
  EXPECT_EQ(shown.GetPixel(11, 11), redLast ? MakeColor(255, 0, 0) : MakeColor(0x30, 0x50, 0x90));
  EXPECT_EQ(shown.GetPixel(4001, 2001), redLast ? MakeColor(0x30, 0x50, 0x90) : MakeColor(0, 0, 255));
  p.Stop();
}

}  // namespace
}  // namespace vexlo
