#pragma once
// The fixture of the painter tests: a picture on a fake clock whose paint
// events are recorded, drawn onto a backdrop, and a main-thread queue pumped
// by the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "animation_builder.h"
#include "fake_painter_clock.h"
#include "formats/gif/gif_painter.h"
#include "formats/gif/gif_picture.h"

namespace vexlo::painter_test {

using test::SolidFrame;
using test::TestFrame;


constexpr Color kBackdrop = MakeColor(0x30, 0x50, 0x90);
constexpr Color kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0), kBlue = MakeColor(0, 0, 255);
constexpr uint16_t kCallerThread = kGIFDefaultPaintFlags & ~PaintFlag::Asynchronous;

struct Paint {
  int frame;
  int64_t ms;
  friend bool operator==(const Paint&, const Paint&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Paint& p) { return os << "{" << p.frame << ", " << p.ms << "}"; }

class GIFPainter : public ::testing::Test {
 protected:
  void SetUp() override {
    gif = std::make_unique<TGIFPicture>();
    gif->AnimationClock = &clock;
    gif->OnAnimationStart = [this](TGIFPainter&) { events.push_back("start"); };
    gif->OnBeforeFramePaint = [this](TGIFPainter& p) { events.push_back("before " + std::to_string(p.FrameIndex())); };
    gif->OnAfterFramePaint = [this](TGIFPainter& p) {
      events.push_back("after " + std::to_string(p.FrameIndex()));
      paints.push_back({p.FrameIndex(), clock.NowMs()});
      if (gif && gif->ImageBitmap()) shown.push_back(*gif->ImageBitmap());
      if (afterPaint) afterPaint(p);
    };
    gif->OnAnimationLoop = [this](TGIFPainter&) { events.push_back("loop"); };
    gif->OnAnimationEnd = [this](TGIFPainter&) {
      events.push_back("end");
      ended = true;
    };
  }

  void TearDown() override {
    gif.reset();
    EXPECT_TRUE(test::PumpUntil([] { return TGIFPainter::LiveCount() == 0; })) << "a painter outlived its test";
  }

  // Draws the picture onto a backdrop of its own size.
  void DrawOnBackdrop() {
    target = test::FilledBitmap(gif->Width(), gif->Height(), kBackdrop);
    gif->Draw(target, Bounds(0, 0, gif->Width(), gif->Height()));
  }

  bool PumpUntilEnded() {
    return test::PumpUntil([this] { return ended; });
  }

  bool Idle() const { return gif->CurrentPainterSlot() == nullptr && TGIFPainter::LiveCount() == 0; }

  // Ends the painters of the last case of a table and starts the next afresh.
  void NextCase() {
    TearDown();
    events.clear();
    paints.clear();
    shown.clear();
    afterPaint = nullptr;
    ended = false;
    ends = 0;
    clock.Restart();
    SetUp();
  }

  test::FakePainterClock clock;
  std::unique_ptr<TGIFPicture> gif;
  Bitmap target;
  TGIFPainter* slot = nullptr;  // the owner of painters a test starts itself
  std::vector<std::string> events;
  std::vector<Paint> paints;
  std::vector<Bitmap> shown;
  std::function<void(TGIFPainter&)> afterPaint;
  bool ended = false;
  int ends = 0;
};

inline std::vector<TestFrame> FramesWithDelays(const std::vector<int>& delays) {
  std::vector<TestFrame> frames;
  const Color colours[] = {kRed, kGreen, kBlue};
  for (size_t i = 0; i < delays.size(); ++i) {
    TestFrame f = SolidFrame(0, 0, 4, 4, colours[i % 3]);
    f.Delay = delays[i];
    frames.push_back(f);
  }
  return frames;
}

struct TimingCase {
  const char* name;
  std::vector<int> delays;  // per frame; -1: no graphic control extension
  int speed;
  uint16_t flags;
  std::vector<Paint> expected;
};

}  // namespace vexlo::painter_test
