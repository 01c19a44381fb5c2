#include "app/playback/direct_draw_panel.h"

#include <gtest/gtest.h>

#include <QImage>

#include "app/playback/frame_blitters.h"
#include "app/qt_app.h"

namespace vexlo {
namespace {

TEST(DirectDrawPanel, PresentsTheSurfaceStretched) {
  test::App();
  for (int bits : {32, 24}) {
    SCOPED_TRACE(bits);
    TDirectDrawPanel panel(nullptr, bits);
    panel.resize(600, 400);
    panel.SetVideoSize(0, 0);
    EXPECT_TRUE(panel.FixedSize());
    EXPECT_EQ(panel.Offscreen()->Width(), 1);
    panel.SetVideoSize(2, 2);
    // A 2x2 frame, rows bottom-up: bottom row blue, green; top row red, white.
    const uint8_t frame[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    ASSERT_TRUE(RGBFrameBlitter(frame, {2, 2, kPixelFormatRgb24}, *panel.Offscreen()));
    const QImage image = panel.grab().toImage();
    ASSERT_EQ(image.size(), QSize(600, 400));
    EXPECT_EQ(image.pixel(150, 100) & 0xFFFFFF, 0xFF0000u);  // top left: red
    EXPECT_EQ(image.pixel(450, 100) & 0xFFFFFF, 0xFFFFFFu);  // top right: white
    EXPECT_EQ(image.pixel(150, 300) & 0xFFFFFF, 0x0000FFu);  // bottom left: blue
    EXPECT_EQ(image.pixel(450, 300) & 0xFFFFFF, 0x00FF00u);  // bottom right: green
    // A resize with a fixed size keeps the surface.
    auto before = panel.Offscreen();
    panel.resize(300, 200);
    EXPECT_EQ(panel.Offscreen(), before);
  }
  EXPECT_EQ(SurfaceBitsForScreenDepth(24), 32);
  EXPECT_EQ(SurfaceBitsForScreenDepth(32), 32);
}

}  // namespace
}  // namespace vexlo
