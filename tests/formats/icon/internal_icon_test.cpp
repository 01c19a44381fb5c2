// The icon reader over files written by ico_files.py (the image choice, layouts and faults) and
// by icoutils' icotool (compared with the images icotool extracts again).
#include "formats/icon/internal_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/exceptions.h"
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

// The colours ico_files.py gives its entries, in entry order.
constexpr Color kEntryColours[] = {MakeColor(255, 0, 0), MakeColor(0, 160, 0), MakeColor(0, 0, 255),
                                   MakeColor(255, 255, 0), MakeColor(0, 255, 255)};

// The image drawn at its size onto a 24-bit bitmap filled with background.
Bitmap Drawn(const TIconImage& image, Color background) {
  Bitmap target(image.Width, image.Height, PixelFormat::pf24bit);
  FillRect(target, Bounds(0, 0, image.Width, image.Height), background);
  image.Draw(target, 0, 0);
  return target;
}

struct ChoiceCase {
  const char* file;
  int best;
  int width;
  Color colour;  // of the chosen image's bottom-right pixel, drawn on white
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.file; }

class IconChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(IconChoice, ChoosesTheToolsImage) {
  const ChoiceCase& c = GetParam();
  TInternalIcon icon;
  icon.LoadFromFile(Ico(c.file));
  EXPECT_TRUE(icon.FromFile());
  EXPECT_EQ(icon.BestIndex(), c.best);
  const TIconImage* image = icon.IconImageAt(icon.BestIndex());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width, c.width);
  // The chosen entry's own colour, below the masked top row.
  EXPECT_EQ(Drawn(*image, kColorWhite).GetPixel(image->Width - 1, image->Height - 1), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IconChoice,
    ::testing::Values(ChoiceCase{"choice_48_of_four.ico", 3, 48, kEntryColours[3]},
                      ChoiceCase{"choice_first_of_equal.ico", 0, 32, kEntryColours[0]},
                      ChoiceCase{"choice_not_fewer_colours.ico", 0, 16, kEntryColours[0]},
                      ChoiceCase{"choice_last_qualifying.ico", 2, 32, kEntryColours[2]},
                      // Half transparent blue: (a s + (255 - a) d + 255) shr 8 over white.
                      ChoiceCase{"png_entry.ico", 1, 256, MakeColor(127, 127, 255)}),
    [](const auto& info) {
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

TEST(InternalIcon, KeepsEveryImageWithItsPaletteSize) {
  TInternalIcon icon;
  icon.LoadFromFile(Ico("choice_48_of_four.ico"));
  EXPECT_EQ(icon.ImageCount(), 4);
  ASSERT_EQ(icon.Count(), 4);
  EXPECT_EQ(icon.FirstWidth(), 16);
  const int colours[] = {16, 16, 256, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(icon.Colors(i), colours[i]) << i;
  EXPECT_EQ(icon.IconImageAt(-1), nullptr);
  EXPECT_EQ(icon.IconImageAt(4), nullptr);
  icon.Clear();
  EXPECT_EQ(icon.Count(), 0);
  EXPECT_EQ(icon.Colors(0), -1);
  EXPECT_EQ(icon.IconImageAt(0), nullptr);
}

TEST(InternalIcon, OneBitImageFindsItsMaskAfterSixtyFourBytes) {
  TInternalIcon icon;
  icon.LoadFromFile(Ico("mono_16.ico"));
  const TIconImage* image = icon.IconImageAt(0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->PaletteSize, 2);
  // Masked: the left half of the top row only.
  const std::vector<uint8_t> mask = image->TransparencyMask();
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(mask[y * 16 + x], y == 0 && x < 8 ? 1 : 0) << x << "," << y;
  const Bitmap drawn = Drawn(*image, MakeColor(0, 0, 200));
  EXPECT_EQ(drawn.GetPixel(0, 0), MakeColor(0, 0, 200));
  EXPECT_EQ(drawn.GetPixel(8, 0), kColorWhite);
  EXPECT_EQ(drawn.GetPixel(0, 15), kColorWhite);
}

TEST(InternalIcon, MaskedPixelsShowTheBackgroundWhateverTheCornerColour) {
  // Every pixel is red, the bottom-left one too; only the masked ones show the background.
  TInternalIcon icon;
  icon.LoadFromFile(Ico("red_masked_top.ico"));
  const Bitmap drawn = Drawn(*icon.IconImageAt(0), MakeColor(0, 255, 0));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(drawn.GetPixel(x, y), y == 0 && x < 4 ? MakeColor(0, 255, 0) : MakeColor(255, 0, 0)) << x << "," << y;
}

TEST(InternalIcon, ReadsLayoutsBeyondThePlainOnes) {
  TInternalIcon icon;
  // A colour table of 3 entries at 8 bits, as the header names it.
  icon.LoadFromFile(Ico("short_colour_table.ico"));
  EXPECT_EQ(Drawn(*icon.IconImageAt(0), kColorWhite).GetPixel(7, 7), kEntryColours[4]);
  // The directory's size wins over the header's.
  icon.LoadFromFile(Ico("stretched_16_to_32.ico"));
  EXPECT_EQ(icon.IconImageAt(0)->Width, 32);
  EXPECT_EQ(icon.IconImageAt(0)->Colors.Width(), 16);
  const Bitmap stretched = Drawn(*icon.IconImageAt(0), kColorWhite);
  EXPECT_EQ(stretched.GetPixel(15, 0), kColorWhite);  // the masked top-left half, twice as wide
  EXPECT_EQ(stretched.GetPixel(15, 1), kColorWhite);
  EXPECT_EQ(stretched.GetPixel(16, 0), kEntryColours[0]);
  // 32 bits with alpha and an empty mask: transparent by alpha.
  icon.LoadFromFile(Ico("alpha_only_32.ico"));
  EXPECT_TRUE(icon.IconImageAt(0)->HasAlpha);
  const Bitmap blended = Drawn(*icon.IconImageAt(0), MakeColor(10, 20, 30));
  EXPECT_EQ(blended.GetPixel(0, 0), MakeColor(10, 20, 30));
  EXPECT_EQ(blended.GetPixel(5, 5), kEntryColours[0]);
  EXPECT_EQ(icon.IconImageAt(0)->TransparencyMask()[0], 1);
  EXPECT_EQ(icon.IconImageAt(0)->TransparencyMask()[5 * 8 + 5], 0);
  // A cursor reads alike.
  icon.LoadFromFile(Ico("cursor.cur"));
  EXPECT_EQ(Drawn(*icon.IconImageAt(0), kColorWhite).GetPixel(3, 3), kEntryColours[1]);
  // A PNG image, half transparent blue over white: (a s + (255 - a) d + 255) shr 8.
  icon.LoadFromFile(Ico("png_entry.ico"));
  EXPECT_EQ(icon.Colors(1), 0);
  EXPECT_EQ(Drawn(*icon.IconImageAt(1), kColorWhite).GetPixel(100, 100), MakeColor(127, 127, 255));
}

TEST(InternalIcon, FileWithoutImagesHasNone) {
  TInternalIcon icon;
  icon.LoadFromFile(Ico("no_images.ico"));
  EXPECT_EQ(icon.Count(), 0);
  EXPECT_EQ(icon.IconImageAt(icon.BestIndex()), nullptr);
}

TEST(InternalIcon, ImageOffsetsCountFromTheHeader) {
  // The same file behind 100 bytes of something else.
  std::vector<uint8_t> bytes(100, 0xAB);
  MemoryStream file;
  file.LoadFromFile(Ico("choice_48_of_four.ico"));
  bytes.insert(bytes.end(), file.Data().begin(), file.Data().end());
  MemoryStream ms(bytes);
  ms.SetPosition(100);
  TInternalIcon icon;
  icon.LoadFromStream(ms);
  EXPECT_EQ(icon.BasePosition(), 100);
  EXPECT_FALSE(icon.FromFile());
  EXPECT_EQ(icon.Count(), 4);
  EXPECT_EQ(icon.BestIndex(), 3);
}

TEST(InternalIcon, DamagedFilesRaise) {
  const char* files[] = {"fault_offset_past_end.ico", "fault_odd_height.ico",    "fault_zero_height.ico",
                         "fault_depth_16.ico",        "fault_compressed.ico",    "fault_core_header.ico",
                         "fault_rows_cut.ico",        "fault_count_beyond_data.ico", "fault_negative_width.ico",
                         "fault_png_too_large.ico",   "not_an_icon.ico"};
  for (const char* file : files) {
    TInternalIcon icon;
    EXPECT_THROW(icon.LoadFromFile(Ico(file)), Exception) << file;
  }
  // Shorter than the header: the stream's read error.
  MemoryStream tiny(std::vector<uint8_t>{0, 0, 1});
  TInternalIcon icon;
  EXPECT_THROW(icon.LoadFromStream(tiny), EReadError);
}

// icotool's files: the chosen image against the one icotool extracts, both on white.
struct IcotoolCase {
  const char* file;
  int best;
  int width;
};

void PrintTo(const IcotoolCase& c, std::ostream* os) { *os << c.file; }

class IcotoolFiles : public ::testing::TestWithParam<IcotoolCase> {};

TEST_P(IcotoolFiles, ChosenImageMatchesIcotoolsExtraction) {
  const IcotoolCase& c = GetParam();
  ASSERT_TRUE(test::HaveTool("icotool")) << "icotool missing (scripts/deps.sh installs it)";
  TInternalIcon icon;
  icon.LoadFromFile(Icotool(c.file));
  ASSERT_EQ(icon.BestIndex(), c.best);
  const TIconImage* image = icon.IconImageAt(c.best);
  ASSERT_EQ(image->Width, c.width);
  test::TempDir dir;
  const std::string png = dir.File("extracted.png");
  ASSERT_EQ(test::RunTool("icotool -x -i " + std::to_string(c.best + 1) + " -o " + test::ShellQuote(png) + " " +
                          test::ShellQuote(Icotool(c.file)))
                .status,
            0);
  const auto expected = test::MagickDecode(png, "-background white -alpha remove");
  ASSERT_TRUE(expected);
  ASSERT_EQ(expected->width, c.width);
  const Bitmap drawn = Drawn(*image, kColorWhite);
  int worst = 0;
  for (int y = 0; y < c.width; ++y)
    for (int x = 0; x < c.width; ++x) {
      const Color got = drawn.GetPixel(x, y);
      const uint8_t* e = expected->At(x, y);
      worst = std::max({worst, std::abs(ColorRed(got) - e[0]), std::abs(ColorGreen(got) - e[1]),
                        std::abs(ColorBlue(got) - e[2])});
    }
  // Alpha blending rounds differently by at most one.
  EXPECT_LE(worst, 1);
}

INSTANTIATE_TEST_SUITE_P(Files, IcotoolFiles,
                         ::testing::Values(IcotoolCase{"mixed.ico", 2, 48}, IcotoolCase{"with_png.ico", 1, 256},
                                           IcotoolCase{"only_32.ico", 0, 32}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace vexlo
