/*
 * Checks ReduceToPalette on several points: the pixel format and palette it returns for each
 * method number, and which method, dither and palette arguments give empty bitmaps. It also covers
 * the error for zero width, the side effect of leaving the source at 24 bits, and the index range
 * for methods 1 to 8 under every dither. Through ImageMagick compare, it checks that a few-colour
 * picture survives method 7 exactly.
 */
#include "formats/gif/reduce_to_palette.h"

#include <gtest/gtest.h>

#include <set>

#include "formats/gif/gif_exception.h"
#include "platform/stream.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "test_util.h"

namespace vexlo {
namespace {

using test::MakeBitmap;

TEST(ReduceToPalette, BlackFrameGivesOneColour) {
  Bitmap src = MakeBitmap(640, 480, [](int, int) { return 0u; });
  // Method 7 on an all-black frame fills all 256 palette entries with black, and every sampled
  // pixel holds index 0.
  auto out = ReduceToPalette(src, 7, 1, 8);
  ASSERT_EQ(out->GetPixelFormat(), PixelFormat::pf8bit);
  ASSERT_EQ(out->Palette().size(), 256u);
  for (const auto& q : out->Palette()) EXPECT_EQ(q, MakeQuad(0, 0, 0));
  for (int y = 0; y < 480; y += 53)
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(out->ScanLine(y)[x], 0);
}

TEST(ReduceToPalette, MethodZeroCopiesAsTrueColour) {
  Bitmap src(3, 2, PixelFormat::pf32bit);
  src.SetPixel(2, 1, MakeColor(1, 2, 3));
  auto out = ReduceToPalette(src, 0, 1, 8);
  EXPECT_EQ(out->GetPixelFormat(), PixelFormat::pf24bit);
  EXPECT_EQ(out->GetPixel(2, 1), MakeColor(1, 2, 3));
}

TEST(ReduceToPalette, UnknownMethodsGiveEmptyBitmaps) {
  Bitmap small = MakeBitmap(4, 4, [](int x, int) { return x * 40u; });
  // Method 10, dither 7 and method 9 with an empty palette each give an empty bitmap; the large
  // one also comes back 1-bit.
  EXPECT_TRUE(ReduceToPalette(small, 10, 1, 8)->Empty());
  EXPECT_TRUE(ReduceToPalette(small, 7, 7, 8)->Empty());
  EXPECT_TRUE(ReduceToPalette(small, 9, 1, 8, {})->Empty());  // empty custom palette
  Bitmap big(1000, 501, PixelFormat::pf24bit);
  auto out = ReduceToPalette(big, 10, 1, 8);
  EXPECT_TRUE(out->Empty());
  EXPECT_EQ(out->GetPixelFormat(), PixelFormat::pf1bit);
}

TEST(ReduceToPalette, WidthZeroRaises) {
  Bitmap src;
  try {
    ReduceToPalette(src, 7, 1, 8);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Invalid image dimensions");
  }
}

TEST(ReduceToPalette, SourceIsLeftAtTwentyFourBits) {
  Bitmap src(4, 4, PixelFormat::pf32bit);
  // Even method 6 leaves the 32-bit source converted to 24 bits.
  ReduceToPalette(src, 6, 0, 8);
  EXPECT_EQ(src.GetPixelFormat(), PixelFormat::pf24bit);
}

TEST(ReduceToPalette, FixedPalettesAndEveryDither) {
  Bitmap src = test::PhotoLikePicture(37, 23);
  for (int method = 1; method <= 8; ++method)
    for (int dither = 0; dither <= 6; ++dither) {
      Bitmap copy(src);
      auto out = ReduceToPalette(copy, method, dither, 8);
      ASSERT_EQ(out->Width(), 37) << method << "/" << dither;
      ASSERT_EQ(out->GetPixelFormat(), PixelFormat::pf8bit);
      // Index counts per method: 20 for 1, 4 for 3, 2 for 4, 216 for 6 and 256 for the others.
      const size_t used = method == 1 ? 20 : method == 3 ? 4 : method == 4 ? 2 : method == 6 ? 216 : 256;
      for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_LT(out->ScanLine(y)[x], used) << method << "/" << dither;
    }
}

// A 24-bit picture of at most 256 colours reduced by the octree comes back
// exactly: ImageMagick finds no differing pixel between the 8-bit BMP and the source.
TEST(ReduceToPalette, FewColoursExactByImageMagick) {
  ASSERT_TRUE(test::HaveTool("compare")) << "ImageMagick compare missing (scripts/deps.sh installs it)";
  const test::TempDir folder("vexlo_gif_");
  const std::string dir = folder.Path();
  Bitmap src = test::FewColourPicture(97, 61);
  {
    FileStream fs(dir + "/src.bmp", FileMode::Create);
    src.SaveToStream(fs);
    fs.Commit();
  }
  Bitmap copy(src);
  auto out = ReduceToPalette(copy, 7, 1, 8);
  {
    FileStream fs(dir + "/out.bmp", FileMode::Create);
    out->SaveToStream(fs);
    fs.Commit();
  }
  const std::string output =
      test::RunTool("compare -metric AE " + dir + "/src.bmp " + dir + "/out.bmp null:", test::Stderr::Merge).output;
  EXPECT_EQ(output.substr(0, 1), "0") << output;
  EXPECT_EQ(output.find_first_not_of("0 \n()"), std::string::npos) << output;
}

}  // namespace
}  // namespace vexlo
