/*
 * Tests the picture registry that start-up fills. MainUnitInit registers the bitmap extensions and
 * MainUnitDone removes them again. InitializePictureUnits registers every format in a fixed order,
 * and FinalizePictureUnits empties the registry. Description and Create are called with mixed-case
 * extensions, and each Create must yield the graphic class that format needs.
 */
#include "app/startup/picture_registrations.h"

#include <gtest/gtest.h>

#include "formats/gif/gif_picture.h"
#include "formats/metafile/metafile.h"
#include "formats/png/png_object.h"
#include "formats/psd/psd_graphic.h"
#include "formats/tiff/tiff_image.h"
#include "formats/wbmp/wbmp_image.h"
#include "platform/bitmap.h"
#include "platform/clipboard.h"
#include "platform/jpeg_image.h"
#include "platform/picture_registry.h"
#include "support/fixture_path.h"

namespace vexlo {
namespace {

TEST(PictureRegistrations, FramesAndThumbnailsAreBitmaps) {
  MainUnitInit();
  PictureRegistry& r = PictureRegistry::Instance();
  EXPECT_EQ(r.Description("bmp"), "Window Bitmap");
  EXPECT_EQ(r.Description("sp"), "Vexlo Pro Thumbnail Image");
  EXPECT_EQ(r.Description("bp"), "Vexlo Pro Frame Image");
  // The upper-case "SP" checks that Create finds an extension registered in lower case.
  for (const char* ext : {"bp", "SP", "bmp"}) {
    auto g = r.Create(ext);
    ASSERT_NE(g, nullptr) << ext;
    EXPECT_NE(dynamic_cast<Bitmap*>(g.get()), nullptr) << ext;
  }
  MainUnitDone();
  // After MainUnitDone none of the three extensions remains registered.
  EXPECT_FALSE(r.Contains("bp"));
  EXPECT_FALSE(r.Contains("sp"));
  EXPECT_FALSE(r.Contains("bmp"));
}

TEST(PictureRegistrations, StartUpRegistersEveryPictureUnit) {
  PictureRegistry& r = PictureRegistry::Instance();
  // Cleared first, so Entries holds exactly what InitializePictureUnits registers, even if another
  // test registered something earlier.
  r.Clear();
  InitializePictureUnits();
  std::vector<std::string> extensions;
  for (const auto& e : r.Entries()) extensions.push_back(e.extension);
  // Entries keeps the order and letter case of registration: "GIF", "PNG" and "WBMP" are stored
  // upper case, yet Description("gif") below finds them.
  EXPECT_EQ(extensions, (std::vector<std::string>{"bmp", "sp", "bp", "ico", "GIF", "PNG", "WBMP", "psd", "pdd", "jpg", "jpeg",
                                                   "tif", "tiff", "emf", "wmf"}));
  EXPECT_EQ(r.Description("gif"), "GIF Image");
  EXPECT_EQ(r.Description("png"), "Portable Network Graphics");
  // The open dialog's filter offers them all.
  const std::string filter = r.FileFilter();
  // Each filter entry has the form "description (*.ext)|*.ext". The jpg and jpeg entries are
  // checked from the parenthesis on, without their description.
  for (const char* entry : {"GIF Image (*.GIF)|*.GIF", "Portable Network Graphics (*.PNG)|*.PNG", "(*.jpg)|*.jpg",
                            "(*.jpeg)|*.jpeg", "TIFF Image (*.tif)|*.tif", "TIFF Image (*.tiff)|*.tiff",
                            "Enhanced Metafile (*.emf)|*.emf", "Windows Metafile (*.wmf)|*.wmf",
                            "Wireless Bitmap (*.WBMP)|*.WBMP", "Photoshop Image File (*.psd)|*.psd",
                            "Photoshop Image File (*.pdd)|*.pdd", "Icons (*.ico)|*.ico"})
    EXPECT_NE(filter.find(entry), std::string::npos) << entry << " in " << filter;
  // psd and pdd appear only under "Photoshop Image File", not under this other name.
  EXPECT_EQ(filter.find("Photoshop images"), std::string::npos) << filter;

  EXPECT_NE(dynamic_cast<TPNGObject*>(r.Create("png").get()), nullptr);
  EXPECT_NE(dynamic_cast<TGIFPicture*>(r.Create("gif").get()), nullptr);
  EXPECT_NE(dynamic_cast<JpegImage*>(r.Create("JPG").get()), nullptr);
  EXPECT_NE(dynamic_cast<TTIFFImage*>(r.Create("tiff").get()), nullptr);
  EXPECT_NE(dynamic_cast<TMetafile*>(r.Create("wmf").get()), nullptr);
  EXPECT_EQ(r.Description("wbmp"), "Wireless Bitmap");
  // The tools registered both again under their own description, in the same place.
  EXPECT_EQ(r.Description("psd"), "Photoshop Image File");
  EXPECT_EQ(r.Description("pdd"), "Photoshop Image File");
  EXPECT_NE(dynamic_cast<TWBMPImage*>(r.Create("Wbmp").get()), nullptr);
  EXPECT_NE(dynamic_cast<TQXPSDGraphic*>(r.Create("PSD").get()), nullptr);
  EXPECT_NE(dynamic_cast<TQXPSDGraphic*>(r.Create("pdd").get()), nullptr);
  // The WBMP clipboard format was registered at start-up, before any name registered now.
  Clipboard& clipboard = DefaultClipboard();
  // The test relies on RegisterFormat handing out increasing numbers, so a lower number means an
  // earlier registration.
  EXPECT_LT(clipboard.RegisterFormat("Wireless Bitmap"), clipboard.RegisterFormat("A format named after start-up"));
  // A file written by another program opens through the registry as its class.
  const std::string gif = test::FixturePath("gif/ffmpeg_small.gif");
  Picture picture;
  picture.LoadFromFile(gif);
  // LoadFromFile picks the graphic class through the registry, from the file's extension.
  EXPECT_NE(dynamic_cast<TGIFPicture*>(picture.GetGraphic()), nullptr);
  EXPECT_EQ(picture.Width(), 24);
  EXPECT_EQ(picture.Height(), 16);

  FinalizePictureUnits();
  // FinalizePictureUnits removes every entry, including the bitmap ones, and leaves the registry
  // empty.
  EXPECT_TRUE(r.Entries().empty());
}

}  // namespace
}  // namespace vexlo
