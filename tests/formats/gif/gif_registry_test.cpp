/*
 * Ties the GIF picture to the platform. It registers the format so the generic Picture opens a
 * .GIF file as a TGIFPicture, and copies to and from a clipboard in both the GIF and the DIB
 * format. It also renders into a plain bitmap and turns an icon's AND mask into a transparent
 * frame. Damaged icon files must raise GIFException with "Invalid icon".
 */
#include <gtest/gtest.h>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "platform/clipboard.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"
#include "support/fixture_path.h"
#include "support/temp_dir.h"
#include "test_util.h"

namespace vexlo {
namespace {

TEST(GIFRegistration, PictureOpensGifFiles) {
  RegisterGIFFormat();
  RegisterGIFFormat();  // once only
  EXPECT_TRUE(PictureRegistry::Instance().Contains("gif"));
  // Contains is asked with the lowercase extension and Description with the uppercase one.
  EXPECT_EQ(PictureRegistry::Instance().Description("GIF"), "GIF Image");
  const test::TempDir folder("vexlo_gif_");
  const std::string dir = folder.Path();
  TGIFPicture gif;
  gif.PaletteMethod = 7;
  gif.DitherMethod = 1;
  gif.Assign(test::FewColourPicture(12, 9));
  // The extension is uppercase, yet loading through the generic Picture must still produce a
  // TGIFPicture.
  gif.SaveToFile(dir + "/a.GIF");
  Picture picture;
  picture.LoadFromFile(dir + "/a.GIF");
  ASSERT_NE(dynamic_cast<TGIFPicture*>(picture.GetGraphic()), nullptr);
  EXPECT_EQ(picture.Width(), 12);
  EXPECT_EQ(picture.Height(), 9);
}

TEST(GIFClipboard, GifAndBitmapFormats) {
  MemoryClipboard clipboard;
  TGIFPicture empty;
  empty.SaveToClipboard(clipboard);  // nothing for an empty picture
  EXPECT_FALSE(clipboard.HasFormat(kClipboardFormatDib));

  TGIFPicture gif;
  gif.PaletteMethod = 7;
  gif.DitherMethod = 1;
  gif.Assign(test::FewColourPicture(10, 6));
  gif.SaveToClipboard(clipboard);
  // The GIF format is looked up by its registered name. Its data is a whole file starting with the
  // GIF87a signature.
  const ClipboardFormat format = clipboard.RegisterFormat("GIF Image");
  ASSERT_TRUE(clipboard.HasFormat(format));
  EXPECT_TRUE(clipboard.HasFormat(kClipboardFormatDib));
  const auto data = clipboard.GetData(format);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(std::string(data->begin(), data->begin() + 6), "GIF87a");

  TGIFPicture back;
  back.LoadFromClipboard(clipboard);
  ASSERT_EQ(back.Frames().Count(), 1);
  EXPECT_EQ(back.Width(), 10);

  // A clipboard holding only a bitmap still loads, through the DIB format.
  MemoryClipboard bitmapOnly;
  Bitmap b = test::FewColourPicture(5, 4);
  b.SaveToClipboard(bitmapOnly);
  TGIFPicture fromBitmap;
  fromBitmap.LoadFromClipboard(bitmapOnly);
  EXPECT_EQ(fromBitmap.Width(), 5);

  MemoryClipboard nothing;
  // An empty clipboard must raise; FAIL() marks the test failed if nothing is thrown.
  try {
    fromBitmap.LoadFromClipboard(nothing);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Unsupported clipboard format");
  }
}

TEST(GIFPicture, RendersIntoABitmap) {
  TGIFPicture gif;
  gif.PaletteMethod = 7;
  gif.DitherMethod = 1;
  Bitmap src = test::FewColourPicture(16, 8);
  gif.Assign(src);
  Bitmap out;
  // AssignTo must give back every pixel of the source. Drawing into a target twice the size must
  // put the source's last pixel at the target's last.
  gif.AssignTo(out);
  ASSERT_EQ(out.Width(), 16);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(out.GetPixel(x, y), src.GetPixel(x, y));
  Bitmap target(32, 16, PixelFormat::pf24bit);
  gif.Draw(target, Bounds(0, 0, 32, 16));
  EXPECT_EQ(target.GetPixel(31, 15), src.GetPixel(15, 7));
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

TEST(GIFIcon, AndMaskBecomesTransparency) {
  FileStream fs(test::FixturePath("gif/quarter_transparent.ico"), FileMode::OpenRead);
  const IconImage icon = ReadIconFile(fs);
  ASSERT_EQ(icon.Image.Width(), 16);
  ASSERT_EQ(icon.Image.Height(), 16);
  // Mask is indexed y * 16 + x, so these are pixels (0, 0) and (15, 15).
  EXPECT_EQ(icon.Mask[0], 1);
  EXPECT_EQ(icon.Mask[15 * 16 + 15], 0);
  TGIFPicture gif;
  gif.AssignIcon(icon);
  TGIFSubImage* f = gif.Frames()[0];
  ASSERT_TRUE(f->FrameTransparent());
  const int t = f->ControlExtension()->TransparentIndex();
  // Pixels whose mask is 1 take the transparent index: (0, 0) and (7, 7) do, (8, 0) does not.
  // Pixel (15, 15) keeps its red.
  EXPECT_EQ(f->FramePixel(0, 0), t);
  EXPECT_EQ(f->FramePixel(7, 7), t);
  EXPECT_NE(f->FramePixel(8, 0), t);
  EXPECT_EQ(f->LocalTable().ColorAt(f->FramePixel(15, 15)), MakeColor(255, 0, 0));
}

TEST(GIFIcon, DamagedIconsRaise) {
  const std::vector<std::vector<uint8_t>> cases = {
      {}, {0, 0, 1, 0}, {0, 0, 2, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0, 0, 22, 0, 0, 0},
      {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0, 40, 0, 0, 0, 22, 0, 0, 0, 0x89, 'P', 'N', 'G'}};
  for (const auto& c : cases) {
    MemoryStream ms(c);
    try {
      ReadIconFile(ms);
      // The size of any case that reads without error is named in the failure.
      ADD_FAILURE() << c.size();
    } catch (const GIFException& e) {
      EXPECT_STREQ(e.what(), "Invalid icon");
    }
  }
}

}  // namespace
}  // namespace vexlo
