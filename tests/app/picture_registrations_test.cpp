#include "app/startup/picture_registrations.h"

#include <gtest/gtest.h>

#include "platform/bitmap.h"
#include "platform/picture_registry.h"

namespace vexlo {
namespace {

TEST(PictureRegistrations, FramesAndThumbnailsAreBitmaps) {
  MainUnitInit();
  PictureRegistry& r = PictureRegistry::Instance();
  EXPECT_EQ(r.Description("bmp"), "Window Bitmap");
  EXPECT_EQ(r.Description("sp"), "Vexlo Pro Thumbnail Image");
  EXPECT_EQ(r.Description("bp"), "Vexlo Pro Frame Image");
  for (const char* ext : {"bp", "SP", "bmp"}) {
    auto g = r.Create(ext);
    ASSERT_NE(g, nullptr) << ext;
    EXPECT_NE(dynamic_cast<Bitmap*>(g.get()), nullptr) << ext;
  }
  MainUnitDone();
  EXPECT_FALSE(r.Contains("bp"));
  EXPECT_FALSE(r.Contains("sp"));
  EXPECT_FALSE(r.Contains("bmp"));
}

}  // namespace
}  // namespace vexlo
