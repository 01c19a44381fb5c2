// Icons through the picture registry: the chosen image, drawn stretched, against the image
// icoutils' icotool extracts from the same file.
#include "formats/icon/icon_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"
#include "support/fixture_path.h"
#include "support/magick_decode.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace vexlo {
namespace {

// Icons of tests/fixtures/make_loaders.sh, ico_files.py's and icotool's; each throws naming the
// file when it is missing.
std::string Ico(const std::string& name) { return test::FixturePath("loaders/ico/" + name); }
std::string Icotool(const std::string& name) { return test::FixturePath("loaders/icotool/" + name); }

TEST(IconPicture, OpensThroughTheRegistryAndDrawsStretched) {
  ASSERT_TRUE(test::HaveTool("icotool")) << "icotool missing (scripts/deps.sh installs it)";
  PictureRegistry& registry = PictureRegistry::Instance();
  registry.Clear();
  RegisterIconFormat();
  EXPECT_NE(registry.FileFilter().find("Icons (*.ico)|*.ico"), std::string::npos) << registry.FileFilter();
  std::unique_ptr<Graphic> picture = registry.Create("ICO");
  ASSERT_NE(dynamic_cast<IconPicture*>(picture.get()), nullptr);
  picture->LoadFromFile(Icotool("mixed.ico"));
  ASSERT_EQ(picture->Width(), 48);
  ASSERT_EQ(picture->Height(), 48);

  test::TempDir dir;
  const std::string png = dir.File("extracted.png");
  ASSERT_EQ(test::RunTool("icotool -x -i 3 -o " + test::ShellQuote(png) + " " + test::ShellQuote(Icotool("mixed.ico")))
                .status,
            0);
  const auto expected = test::MagickDecode(png, "-background white -alpha remove");
  ASSERT_TRUE(expected);
  // Twice the size, at an offset, over white: each pixel of the icon covers two by two.
  Bitmap target(110, 100, PixelFormat::pf24bit);
  FillRect(target, Bounds(0, 0, 110, 100), kColorWhite);
  picture->Draw(target, Bounds(5, 2, 96, 96));
  int worst = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) {
      const Color got = target.GetPixel(5 + x, 2 + y);
      const uint8_t* e = expected->At(x / 2, y / 2);
      worst = std::max({worst, std::abs(ColorRed(got) - e[0]), std::abs(ColorGreen(got) - e[1]),
                        std::abs(ColorBlue(got) - e[2])});
    }
  EXPECT_LE(worst, 1);  // alpha blending rounds differently by at most one
  EXPECT_EQ(target.GetPixel(4, 50), kColorWhite);
  EXPECT_EQ(target.GetPixel(101, 50), kColorWhite);

  UnregisterIconFormat();
  EXPECT_FALSE(registry.Contains("ico"));
}

TEST(IconPicture, DamagedFileRaisesAndKeepsThePicture) {
  IconPicture picture;
  EXPECT_THROW(picture.LoadFromFile(Ico("not_an_icon.ico")), Exception);
  EXPECT_TRUE(picture.Empty());
  picture.LoadFromFile(Ico("choice_48_of_four.ico"));
  EXPECT_EQ(picture.Width(), 48);
  EXPECT_THROW(picture.LoadFromFile(Ico("fault_rows_cut.ico")), Exception);
  EXPECT_EQ(picture.Width(), 48);
  // A file without images opens empty.
  picture.LoadFromFile(Ico("no_images.ico"));
  EXPECT_TRUE(picture.Empty());
  MemoryStream out;
  EXPECT_THROW(picture.SaveToStream(out), EInvalidGraphicOperation);
}

}  // namespace
}  // namespace vexlo
