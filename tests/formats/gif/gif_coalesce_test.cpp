// Animations made by gifsicle and ffmpeg (sub-rectangles, transparency, the
// three disposal methods, local colour tables, interlace, frames reaching past
// the screen) played by the painter onto a backdrop: every composed frame
// equals, pixel for pixel, ImageMagick's -coalesce frame flattened onto the
// same backdrop.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "animation_builder.h"
#include "fake_painter_clock.h"
#include "formats/gif/gif_painter.h"
#include "formats/gif/gif_picture.h"
#include "support/fixture_path.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "test_util.h"

namespace vexlo {
namespace {

constexpr Color kBackdrop = MakeColor(0x30, 0x50, 0x90);
constexpr char kBackdropText[] = "#305090";

// ImageMagick's coalesced frames of Path on the backdrop.
std::vector<Bitmap> CoalescedFrames(const std::string& path, const std::string& dir) {
  const test::ToolResult result =
      test::RunTool("convert " + test::ShellQuote(path) + " -coalesce -background '" + kBackdropText +
                        "' -alpha remove -alpha off +adjoin " + test::ShellQuote(dir + "/frame_%03d.ppm"),
                    test::Stderr::Merge);
  EXPECT_EQ(result.status, 0) << result.output;
  std::vector<Bitmap> frames;
  for (int i = 0;; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%03d.ppm", i);
    if (!std::filesystem::exists(dir + name)) break;
    frames.push_back(test::ReadPPM(dir + name));
  }
  return frames;
}

// The picture's composed frames of its first pass, as the painter leaves them
// in ImageBitmap after each paint.
std::vector<Bitmap> PaintedFrames(const std::string& path) {
  test::FakePainterClock clock;
  auto gif = std::make_unique<TGIFPicture>();
  gif->LoadFromFile(path);
  gif->AnimationClock = &clock;
  std::vector<Bitmap> frames;
  bool passDone = false;
  gif->OnAfterFramePaint = [&](TGIFPainter& painter) {
    if (passDone) return;
    frames.push_back(*painter.Picture()->ImageBitmap());
    if (painter.FrameIndex() == painter.Picture()->Frames().Count() - 1) passDone = true;
  };
  Bitmap target = test::FilledBitmap(gif->Width(), gif->Height(), kBackdrop);
  gif->Draw(target, Bounds(0, 0, gif->Width(), gif->Height()));
  EXPECT_TRUE(test::PumpUntil([&] { return passDone; }));
  gif.reset();
  test::PumpUntil([] { return TGIFPainter::LiveCount() == 0; });
  return frames;
}

// The first differing pixel, or "" when none.
std::string FirstDifference(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return "sizes " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " and " +
           std::to_string(b.Width()) + "x" + std::to_string(b.Height());
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): %06X and %06X", x, y, a.GetPixel(x, y), b.GetPixel(x, y));
        return text;
      }
  return "";
}

TEST(GIFCoalesce, PaintedFramesEqualImageMagicksCoalescedFrames) {
  ASSERT_TRUE(test::HaveTool("convert")) << "convert missing (scripts/deps.sh installs it)";
  const char* files[] = {"gifsicle_disposal.gif", "gifsicle_optimized.gif", "gifsicle_past_screen.gif",
                         "ffmpeg_anim.gif", "ffmpeg_small.gif", "ffmpeg_local_palettes.gif"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const std::string path = test::FixturePath(std::string("gif/") + name);
    const test::TempDir dir("coalesce_");
    const std::vector<Bitmap> expected = CoalescedFrames(path, dir.Path().string());
    const std::vector<Bitmap> painted = PaintedFrames(path);
    ASSERT_GE(expected.size(), 3u);
    ASSERT_EQ(painted.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(FirstDifference(painted[i], expected[i]), "") << "frame " << i;
  }
}

}  // namespace
}  // namespace vexlo
