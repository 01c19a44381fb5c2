/*
 * Checks that MainUnitInit registers picture types by extension in the shared PictureRegistry and
 * that MainUnitDone takes them out again. Each test calls MainUnitInit first and MainUnitDone
 * last, so registrations do not carry over between tests through the singleton. Each entry is
 * checked by its description and by the dynamic type of the graphic that Create makes for it.
 */
#include "app/startup/picture_registrations.h"

#include <gtest/gtest.h>

#include "formats/psd/psd_graphic.h"
#include "formats/wbmp/wbmp_image.h"
#include "platform/bitmap.h"
#include "platform/clipboard.h"
#include "platform/picture_registry.h"

namespace vexlo {
namespace {

TEST(PictureRegistrations, FramesAndThumbnailsAreBitmaps) {
  MainUnitInit();
  PictureRegistry& r = PictureRegistry::Instance();
  EXPECT_EQ(r.Description("bmp"), "Window Bitmap");
  EXPECT_EQ(r.Description("sp"), "Vexlo Pro Thumbnail Image");
  EXPECT_EQ(r.Description("bp"), "Vexlo Pro Frame Image");
  // "SP" finds the entry registered as "sp", so Create matches extensions without regard to case.
  for (const char* ext : {"bp", "SP", "bmp"}) {
    auto g = r.Create(ext);
    ASSERT_NE(g, nullptr) << ext;
    EXPECT_NE(dynamic_cast<Bitmap*>(g.get()), nullptr) << ext;
  }
  MainUnitDone();
  // MainUnitDone removes even the plain "bmp" entry, not only the program's own types.
  EXPECT_FALSE(r.Contains("bp"));
  EXPECT_FALSE(r.Contains("sp"));
  EXPECT_FALSE(r.Contains("bmp"));
}

TEST(PictureRegistrations, WirelessAndLayeredPictures) {
  MainUnitInit();
  PictureRegistry& r = PictureRegistry::Instance();
  EXPECT_EQ(r.Description("WBMP"), "Wireless Bitmap");
  EXPECT_EQ(r.Description("psd"), "Photoshop images");
  EXPECT_EQ(r.Description("pdd"), "Photoshop images");
  EXPECT_NE(dynamic_cast<TWBMPImage*>(r.Create("wbmp").get()), nullptr);
  EXPECT_NE(dynamic_cast<TQXPSDGraphic*>(r.Create("PSD").get()), nullptr);
  EXPECT_NE(dynamic_cast<TQXPSDGraphic*>(r.Create("pdd").get()), nullptr);
  // The clipboard format was registered at start-up, before any name registered now.
  Clipboard& clipboard = DefaultClipboard();
  // The check relies on ids growing in the order names are first registered. A smaller id than a
  // name first registered here shows that "Wireless Bitmap" already had its id.
  EXPECT_LT(clipboard.RegisterFormat("Wireless Bitmap"), clipboard.RegisterFormat("A format named after start-up"));
  MainUnitDone();
  EXPECT_FALSE(r.Contains("wbmp"));
  EXPECT_FALSE(r.Contains("psd"));
  EXPECT_FALSE(r.Contains("pdd"));
}

}  // namespace
}  // namespace vexlo
