// Opening pictures of every format into a 32-bit picture: files written by ImageMagick,
// libtiff's tiffcp, icotool and the committed generators, compared with ImageMagick's reading of
// the same files (or with the picture they were made from); the PNG loader's alpha; the route by
// extension; errors giving an empty picture.
#include "formats/loaders/picture_loaders.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "formats/gif/gif_picture.h"
#include "formats/loaders/bitmap32.h"
#include "formats/metafile/metafile.h"
#include "formats/png/png_registration.h"
#include "formats/psd/psd_graphic.h"
#include "formats/tiff/tiff_image.h"
#include "formats/wbmp/wbmp_image.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/jpeg_image.h"
#include "platform/picture_registry.h"
#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/magick_decode.h"
#include "support/resident_meter.h"
#include "support/temp_dir.h"
#include "support/tiny_pictures.h"

namespace vexlo {
namespace {

// A file of tests/fixtures/make_loaders.sh; throws naming it when it is missing.
std::string Fixture(const std::string& relative) { return test::FixturePath("loaders/" + relative); }

// The registry as the program fills it at start-up.
void RegisterEveryFormat() {
  PictureRegistry& registry = PictureRegistry::Instance();
  registry.Clear();
  registry.Register<Bitmap>("bmp", "Window Bitmap");
  registry.Register<Bitmap>("sp", "Thumbnail");
  registry.Register<Bitmap>("bp", "Frame");
  RegisterGIFFormat();
  RegisterPNGFormat();
  RegisterWBMPFormat();
  RegisterPSDFormat();
  RegisterJpegFormat();
  RegisterTIFFFormat();
  RegisterMetafileFormats();
}

class Loaders : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEveryFormat(); }
  void TearDown() override { PictureRegistry::Instance().Clear(); }
};

uint8_t Alpha(Color32 c) { return static_cast<uint8_t>(c >> 24); }
uint8_t Red(Color32 c) { return static_cast<uint8_t>(c >> 16); }
uint8_t Green(Color32 c) { return static_cast<uint8_t>(c >> 8); }
uint8_t Blue(Color32 c) { return static_cast<uint8_t>(c); }

// The largest difference of a colour channel against the expected picture (its alpha ignored);
// -1 when the sizes differ.
int WorstDifference(const TBitmap32& got, const test::RgbaImage& expected) {
  if (got.Width() != expected.width || got.Height() != expected.height) return -1;
  int worst = 0;
  for (int y = 0; y < got.Height(); ++y)
    for (int x = 0; x < got.Width(); ++x) {
      const Color32 c = got.Pixel(x, y);
      const uint8_t* e = expected.At(x, y);
      worst = std::max({worst, std::abs(Red(c) - e[0]), std::abs(Green(c) - e[1]), std::abs(Blue(c) - e[2])});
    }
  return worst;
}

bool AllOpaque(const TBitmap32& b) {
  return std::all_of(b.Bits().begin(), b.Bits().end(), [](Color32 c) { return Alpha(c) == 0xFF; });
}

struct FileCase {
  const char* file;        // under the loader fixtures
  const char* magickName;  // how ImageMagick is told the file's format ("" by its extension)
  int tolerance;           // lossy formats differ a little between decoders
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }

class LoadedLikeImageMagick : public Loaders, public ::testing::WithParamInterface<FileCase> {};

TEST_P(LoadedLikeImageMagick, OnWhite) {
  const FileCase& c = GetParam();
  const std::string path = Fixture(c.file);
  ASSERT_TRUE(test::FileExists(path)) << path;
  TBitmap32 picture;
  LoadPictureFile(picture, path);
  ASSERT_FALSE(picture.Empty());
  const auto expected = test::MagickDecode(std::string(c.magickName) + path, "-background white -alpha remove");
  ASSERT_TRUE(expected);
  EXPECT_LE(WorstDifference(picture, *expected), c.tolerance);
  EXPECT_GE(WorstDifference(picture, *expected), 0) << "sizes differ";
  EXPECT_TRUE(AllOpaque(picture));
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadedLikeImageMagick,
    ::testing::Values(FileCase{"im/bmp3_1bit.bmp", "", 0}, FileCase{"im/bmp3_4bit.bmp", "", 0},
                      FileCase{"im/bmp3_8bit.bmp", "", 0}, FileCase{"im/bmp3_8bit_rle.bmp", "", 0},
                      FileCase{"im/bmp3_24bit.bmp", "", 0}, FileCase{"im/bmp3_32bit.bmp", "", 0},
                      FileCase{"im/bmp5_565.bmp", "", 8}, FileCase{"im/bmp2_core.bmp", "", 0},
                      FileCase{"im/frame.bp", "bmp:", 0}, FileCase{"im/thumbnail.sp", "bmp:", 0},
                      FileCase{"im/baseline.jpg", "", 4}, FileCase{"im/progressive.jpeg", "", 4},
                      FileCase{"im/grey.jpg", "", 4}, FileCase{"im/im_None.tif", "", 0}, FileCase{"im/im_LZW.tif", "", 0},
                      FileCase{"im/im_Zip.tif", "", 0}, FileCase{"im/im_JPEG.tif", "", 4},
                      FileCase{"im/one_frame_transparent.gif", "", 0}, FileCase{"im/opaque.png", "", 0},
                      FileCase{"tiff/tiles_16_zip.tif", "", 1}, FileCase{"im/quarters.wbmp", "", 0},
                      FileCase{"im/flat.psd", "", 0}, FileCase{"im/flat.pdd", "psd:", 0}, FileCase{"im/layers.psd", "", 0}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// tiffcp's compressions and layouts against the picture they were made from.
class TiffcpFiles : public Loaders, public ::testing::WithParamInterface<std::string> {};

TEST_P(TiffcpFiles, MatchTheReferencePicture) {
  const std::string path = Fixture("tiff/" + GetParam() + ".tif");
  ASSERT_TRUE(test::FileExists(path)) << path;
  TBitmap32 picture;
  LoadPictureFile(picture, path);
  const auto reference = test::MagickDecode(Fixture("im/reference.ppm"));
  ASSERT_TRUE(reference);
  const int worst = WorstDifference(picture, *reference);
  EXPECT_GE(worst, 0) << "sizes differ";
  if (GetParam().find("jpeg") == std::string::npos) {
    EXPECT_EQ(worst, 0);
  } else {
    // Lossy: the middle of each flat quarter.
    for (const auto& [x, y] : {std::pair{10, 7}, {30, 7}, {10, 22}, {30, 22}}) {
      const Color32 c = picture.Pixel(x, y);
      const uint8_t* e = reference->At(x, y);
      EXPECT_LE(std::max({std::abs(Red(c) - e[0]), std::abs(Green(c) - e[1]), std::abs(Blue(c) - e[2])}), 12) << x << "," << y;
    }
  }
  EXPECT_TRUE(AllOpaque(picture));
}

INSTANTIATE_TEST_SUITE_P(Files, TiffcpFiles,
                         ::testing::Values("strips_8_none", "strips_8_lzw", "strips_8_zip", "strips_8_packbits",
                                           "strips_8_jpeg", "tiles_8_none", "tiles_8_lzw", "tiles_8_zip",
                                           "tiles_8_packbits", "tiles_8_jpeg", "strips_16_none", "strips_16_lzw",
                                           "strips_16_zip", "strips_16_packbits", "tiles_16_none", "tiles_16_lzw",
                                           "tiles_16_packbits"),
                         [](const auto& info) { return info.param; });

// The PNG loader: colours drawn over the key colour, alpha the picture's own.
TEST_F(Loaders, PngAlphaPlanesAreKept) {
  for (const char* file : {"png/rgba.png", "png/grey_alpha.png"}) {
    SCOPED_TRACE(file);
    TBitmap32 picture;
    LoadPictureFile(picture, Fixture(file));
    const auto straight = test::MagickDecode(Fixture(file));
    ASSERT_TRUE(straight);
    ASSERT_EQ(picture.Width(), straight->width);
    int worst = 0;
    bool someTransparent = false;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        const Color32 c = picture.Pixel(x, y);
        const uint8_t* e = straight->At(x, y);
        const unsigned a = e[3];
        someTransparent |= a < 128;
        EXPECT_EQ(Alpha(c), a) << x << "," << y;
        // No key colour: blended over black.
        worst = std::max({worst, std::abs(Red(c) - int((a * e[0] + 255) >> 8)),
                          std::abs(Green(c) - int((a * e[1] + 255) >> 8)), std::abs(Blue(c) - int((a * e[2] + 255) >> 8))});
      }
    EXPECT_LE(worst, 0);
    EXPECT_TRUE(someTransparent);
  }
}

TEST_F(Loaders, PngKeyColourPixelsAreTransparent) {
  TBitmap32 picture;
  LoadPictureFile(picture, Fixture("png/rgb_key.png"));
  ASSERT_EQ(picture.Width(), 40);
  EXPECT_EQ(picture.Pixel(5, 5), 0x000000FFu);      // the key (blue), alpha 0
  EXPECT_EQ(picture.Pixel(30, 5), 0xFFFFFFFFu);     // opaque white
}

TEST_F(Loaders, PngPaletteKeyIsTransparent) {
  TBitmap32 picture;
  LoadPictureFile(picture, Fixture("png/palette_key.png"));
  EXPECT_EQ(picture.Pixel(5, 5), 0x000000FFu);
  EXPECT_EQ(picture.Pixel(30, 5), 0xFFFFFFFFu);
}

TEST_F(Loaders, PngPalettesWithPartialAlphaKeepTheirAlpha) {
  TBitmap32 picture;
  LoadPictureFile(picture, Fixture("png/palette_partial.png"));
  const auto straight = test::MagickDecode(Fixture("png/palette_partial.png"));
  ASSERT_TRUE(straight);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) ASSERT_EQ(Alpha(picture.Pixel(x, y)), straight->At(x, y)[3]) << x << "," << y;
  // Half-transparent red blended over the key colour (none here: black).
  EXPECT_EQ(picture.Pixel(5, 5), 0x80800000u);
  EXPECT_EQ(picture.Pixel(30, 5), 0xFFFFFFFFu);
}

TEST_F(Loaders, PngOverABackground) {
  TBitmap32 picture;
  ASSERT_EQ(LoadPngInto32(Fixture("png/rgb_key.png"), picture, true, MakeColor(0, 255, 0)), 0);
  EXPECT_EQ(picture.Pixel(5, 5), 0x0000FF00u);  // the background where the key was, alpha 0
  EXPECT_EQ(picture.Pixel(30, 5), 0xFFFFFFFFu);
}

TEST_F(Loaders, RouteByTheLowerCasedExtension) {
  test::TempDir dir;
  const std::string png = dir.File("PICTURE.PNG"), icon = dir.File("mono.ICON");
  std::filesystem::copy_file(Fixture("png/rgba.png"), png);
  std::filesystem::copy_file(Fixture("ico/mono_16.ico"), icon);
  // Without any registered class, only the routes of the special loaders can open these.
  PictureRegistry::Instance().Clear();
  TBitmap32 picture;
  LoadPictureFile(picture, png);
  ASSERT_EQ(picture.Width(), 40);
  EXPECT_LT(Alpha(picture.Pixel(0, 0)), 255);  // the PNG loader's alpha
  LoadPictureFile(picture, icon);
  EXPECT_EQ(picture.Width(), 16);
}

TEST_F(Loaders, AnyErrorGivesAnEmptyPicture) {
  test::TempDir dir;
  const std::string text = dir.Write("notes.gif", "just text\n");
  dir.Write("empty.tif", "");
  dir.Write("broken.png", "\x89PNG\r\n\x1a\n broken");
  dir.Write("picture.xyz", "whatever");
  dir.Write("noextension", "BM");
  for (const std::string& path :
       {Fixture("ico/not_an_icon.ico"), Fixture("ico/fault_offset_past_end.ico"),
        Fixture("metafile/size_beyond_cap.wmf"), text, dir.File("empty.tif"), dir.File("broken.png"),
        dir.File("picture.xyz"), dir.File("noextension"), dir.File("missing.bmp"), dir.File("missing.png")}) {
    TBitmap32 picture(5, 5);
    LoadPictureFile(picture, path);
    EXPECT_EQ(picture.Width(), 0) << path;
    EXPECT_EQ(picture.Height(), 0) << path;
  }
}

// Small files claiming huge pictures, opened as the tools open them: each is refused (or, the
// metafile, drawn without its bitmap) at little cost.
TEST_F(Loaders, SmallFilesClaimingHugePicturesCostLittle) {
  std::vector<uint8_t> runs;  // 1 KB of run-length data: runs of one pixel, then the picture's end
  for (int i = 0; i < 511; ++i) runs.insert(runs.end(), {1, 1});
  runs.insert(runs.end(), {0, 1});
  test::TempDir dir;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty_idat.png",
       test::PngFile({{"IHDR", test::PngHeader(11585, 11585, 8, 6)}, {"IDAT", {}}, {"IEND", {}}})},
      {"one_strip.tif", test::TiffOfOneStrip(11000, 12000, 16)},
      {"no_rows.wbmp", test::WbmpHeader(16384, 8192)},
      {"no_rows.bmp", test::BmpFile(536870911, 0, 24, 0)},
      {"no_columns.bmp", test::BmpFile(0, 2147483647, 24, 0)},
      {"rle_1_kb.bmp", test::BmpFile(16384, 8192, 8, 1, runs)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    test::WriteBytes(path, c.bytes);
    TBitmap32 picture(5, 5);
    const test::ResidentMeasure m = test::MeasureResident([&] { LoadPictureFile(picture, path); });
    EXPECT_LT(m.peak, 16 * test::kMiB);
    EXPECT_LT(m.cpu, std::chrono::milliseconds(500));
    EXPECT_TRUE(picture.Empty());
  }
}

// Valid pictures opened as the tools open them: the picture read and the 32-bit result are the
// only picture-sized buffers at any time (no raster beside the picture, no drawing surface, no
// copy of the picture to draw from, no whole alpha plane beside the result). Each case names
// the bytes per pixel its picture holds; half a 32-bit picture is the margin.
struct LargePicture {
  const char* name;
  int width, height;
  int pictureBytes;  // per pixel, held by the picture read
  std::function<test::Bytes()> make;
  std::function<Color32(int x, int y)> pixel;
};

Color32 PatternPixel(int x, int y) { return 0xFF000000u | test::PatternRgb(x, y); }
Color32 GreyPixel(int x, int y) { return 0xFF000000u | 0x010101u * test::PatternGrey(x, y); }

TEST_F(Loaders, AValidPictureHoldsAtMostTwoPictureSizedBuffers) {
  const LargePicture cases[] = {
      {"red.tif", 4096, 2048, 4, [] { return test::TiffOfDeflateStrips(4096, 2048, 64, 200, 30, 30); },
       [](int, int) { return 0xFFC81E1Eu; }},
      {"rgba.png", 4096, 2048, 4, [] { return test::PatternPng(4096, 2048, 6, false); }, PatternPixel},
      {"rgb.png", 4096, 2048, 3, [] { return test::PatternPng(4096, 2048, 2, false); }, PatternPixel},
      {"rgba_interlaced.png", 4096, 2048, 4, [] { return test::PatternPng(4096, 2048, 6, true); }, PatternPixel},
      {"grey.gif", 4096, 2048, 2, [] { return test::PatternGif(4096, 2048); }, GreyPixel},  // indices and frame
  };
  test::TempDir dir;
  for (const LargePicture& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    test::WriteBytes(path, c.make());
    TBitmap32 picture;
    // The heap pages the cases before freed go back to the system, or this case would reuse
    // them unseen.
    malloc_trim(0);
    const test::ResidentMeasure m = test::MeasureResident([&] { LoadPictureFile(picture, path); });
    const int64_t pixels = int64_t{c.width} * c.height;
    EXPECT_GT(m.peak, pixels * (c.pictureBytes + 4) * 9 / 10);
    if (test::kFreedMemoryReused) {
      EXPECT_LT(m.peak, pixels * (c.pictureBytes + 4 + 2));
    }
    ASSERT_EQ(picture.Width(), c.width);
    ASSERT_EQ(picture.Height(), c.height);
    int64_t wrong = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) wrong += picture.ScanLine(y)[x] != c.pixel(x, y);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(Loaders, GifOfSeveralFramesShowsItsFirstFrame) {
  TBitmap32 picture;
  LoadPictureFile(picture, Fixture("im/three_frames.gif"));
  ASSERT_EQ(picture.Width(), 40);
  for (Color32 c : picture.Bits()) ASSERT_EQ(c, 0xFFFF0000u);
  // The first frame's transparent pixels show the background.
  LoadGifInto32(Fixture("im/two_frames_first_transparent.gif"), picture, MakeColor(0, 0, 77));
  EXPECT_EQ(picture.Pixel(5, 5), 0xFF00004Du);
  EXPECT_EQ(picture.Pixel(30, 5), 0xFFFF0000u);
}

TEST_F(Loaders, MetafilesAndIcons) {
  TBitmap32 picture;
  LoadPictureFile(picture, Fixture("metafile/scene.emf"));
  ASSERT_EQ(picture.Width(), 200);
  ASSERT_EQ(picture.Height(), 100);
  EXPECT_EQ(picture.Pixel(50, 25), 0xFFFF0000u);
  EXPECT_EQ(picture.Pixel(102, 2), 0xFFFFFFFFu);
  EXPECT_TRUE(AllOpaque(picture));
  // The icon's masked pixels show the background, the others its colours.
  LoadIconInto32(Fixture("ico/red_masked_top.ico"), picture, MakeColor(0, 0, 99));
  ASSERT_EQ(picture.Width(), 8);
  EXPECT_EQ(picture.Pixel(0, 0), 0xFF000063u);
  EXPECT_EQ(picture.Pixel(0, 7), 0xFFFF0000u);
  LoadPictureFile(picture, Fixture("ico/choice_48_of_four.ico"));
  EXPECT_EQ(picture.Width(), 48);
  // An icon file without images: 0 x 0, not an error.
  picture.SetSize(3, 3);
  EXPECT_EQ(LoadIconInto32(Fixture("ico/no_images.ico"), picture, kColorWhite), 0);
  EXPECT_TRUE(picture.Empty());
}

TEST(Bitmap32, SizeAndConversions) {
  TBitmap32 picture;
  EXPECT_THROW(picture.SetSize(-1, 4), EInvalidGraphic);
  EXPECT_THROW(picture.SetSize(1 << 15, 1 << 15), EInvalidGraphic);
  picture.SetSize(3, 2);
  picture.Clear(Color32Of(MakeColor(1, 2, 3)));
  EXPECT_EQ(picture.Pixel(2, 1), 0xFF010203u);
  EXPECT_THROW(picture.Pixel(3, 0), EInvalidGraphicOperation);
  picture.SetPixel(0, 0, 0x80102030u);
  const Bitmap bitmap = picture.ToBitmap();
  TBitmap32 back;
  back.AssignBitmap(bitmap);
  EXPECT_EQ(back.Bits(), picture.Bits());
  // The registry's route of a file of an unknown extension throws.
  EXPECT_THROW(picture.LoadFromFile("picture.unknownformat"), EInvalidGraphic);
}

}  // namespace
}  // namespace vexlo
