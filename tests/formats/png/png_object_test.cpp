/*
 * Exercises the PNG picture object apart from file reading. It covers a fresh object's defaults,
 * the refusal to resize, the clamping of the image-data chunk limit and the exact message texts.
 * It also covers copying one PNG object into another, refusing foreign graphics, round trips
 * through bitmaps and registration with the picture registry. Bitmaps come from
 * pngtest::RandomBitmap with a fixed seed, so two calls with the same arguments can be compared
 * byte for byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "formats/png/chunk_gama.h"
#include "formats/png/chunk_idat.h"
#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_plte.h"
#include "formats/png/chunk_text.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_errors.h"
#include "formats/png/chunk_registry.h"
#include "formats/png/png_object.h"
#include "formats/png/png_registration.h"
#include "platform/exceptions.h"
#include "platform/picture_registry.h"
#include "platform/stream.h"
#include "png_test_util.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

TEST(PngObject, NewObject) {
  TPNGObject png;
  EXPECT_EQ(png.Width(), 0);
  EXPECT_EQ(png.Height(), 0);
  EXPECT_TRUE(png.Empty());
  EXPECT_FALSE(png.Transparent());
  EXPECT_FALSE(png.HasHeader());
  EXPECT_THROW(png.HeaderChunk(), EPNGHeaderNotPresent);
  // Default options: Sub filtering, deflate level 7, chunk limit 65535, no interlacing. LoadCurve
  // starts as the identity.
  EXPECT_EQ(png.FilterSet, kFilterSub);
  EXPECT_EQ(png.DeflateLevel, 7);
  EXPECT_EQ(png.IdatLimit(), 65535u);
  EXPECT_EQ(png.InterlaceKind, 0);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(png.LoadCurve[i], i);
  // With no chunks, the save writes only the eight leading bytes.
  EXPECT_EQ(pngtest::SaveToBytes(png), (std::vector<uint8_t>{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}));
}

TEST(PngObject, ResizingRaisesWithTheFixedText) {
  TPNGObject png;
  png.Assign(pngtest::RandomBitmap(3, 2, 1));
  // The current width 3 is refused like any other value, and after every refusal the width stays
  // 3.
  for (int v : {0, 1, 3, 100, -1}) {
    try {
      png.SetWidth(v);
      ADD_FAILURE() << "no exception";
    } catch (const EPngError& e) {
      // The text is compared byte for byte, spelling included, so any edit to the message fails
      // this test.
      EXPECT_STREQ(e.what(),
                   "The \"Portable Network Graphics\" image can not be resize by changing width and height "
                   "properties. Try assigning the image from a bitmap.");
    }
    EXPECT_THROW(png.SetHeight(v), EPngError);
  }
  EXPECT_EQ(png.Width(), 3);
}

TEST(PngObject, IdatLimit) {
  TPNGObject png;
  // Inputs below 65535 are raised to it, for example 1000 to 65535. Inputs above 0x7FFFFFFF are
  // lowered to it, for example 0x80000000 to 0x7FFFFFFF. Values in between, such as 70000, are
  // kept.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {1000, 65535}, {0, 65535}, {65534, 65535}, {65535, 65535}, {70000, 70000},
      {0x7FFFFFFFu, 0x7FFFFFFFu}, {0x80000000u, 0x7FFFFFFFu}, {0xFFFFFFFFu, 0x7FFFFFFFu},
  };
  for (auto [in, out] : cases) {
    png.SetIdatLimit(in);
    EXPECT_EQ(png.IdatLimit(), out) << in;
  }
}

TEST(PngObject, MessageTexts) {
  const std::pair<int, const char*> texts[] = {
      {64944, "The chunks must be compatible to be assigned."},
      {64949, "This operation is not valid because the current image contains no valid header."},
      {64964, "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of data "
              "(crc error)"},
      {64969, "The file being readed is not a valid \"Portable Network Graphics\" image because it contains an "
              "invalid header. This file may be corruped, try obtaining it again."},
      {64970, "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR chunk "
              "is not the first)"},
      {64971, "This \"Portable Network Graphics\" image is not supported because either it's width or height "
              "exceeds the maximum size, which is 65535 pixels length."},
  };
  for (auto [id, text] : texts) EXPECT_EQ(PngText(id), text) << id;
  // The zlib description is appended to the message text, so code -3 ends the message with "data
  // error (-3)".
  EXPECT_EQ(PngText(64967) + ZlibErrorDescription(-3),
            "Could not decompress the image because it contains invalid compressed data.\r\n Description: data "
            "error (-3)");
  try {
    // The catch takes the base Exception, so what() must carry the palette text whatever class is
    // thrown.
    RaisePngError<EPNGInvalidPalette>(kPngInvalidPalette);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "The \"Portable Network Graphics\" image contains an invalid palette.");
  }
}

TEST(PngObject, CopyFromPngKeepsClassesOrderAndOptions) {
  TPNGObject src;
  Bitmap b = pngtest::RandomBitmap(5, 4, 9, PixelFormat::pf8bit);
  // Making palette entry 3 the transparent colour gives a 256-entry PLTE and, per the checks
  // below, a tRNS whose data are 4 bytes.
  src.AssignFromBitmap(b, true, MakeColor(b.Palette()[3].Red, b.Palette()[3].Green, b.Palette()[3].Blue));
  auto g = std::make_unique<TChunkgAMA>(&src);
  g->SetGammaValue(45455);
  src.Chunks.Add(std::move(g));
  auto t = std::make_unique<TChunktEXt>(&src);
  t->Keyword = "k";
  t->Text = "v";
  src.Chunks.Add(std::move(t));
  src.FilterSet = 0x1F;
  src.DeflateLevel = 9;
  src.InterlaceKind = 1;
  src.SetIdatLimit(70000);
  // SaveCurve is changed only on the source to show that Assign does not copy it.
  src.SaveCurve[5] = 9;

  TPNGObject dst;
  dst.Assign(src);
  ASSERT_EQ(dst.Chunks.Count(), src.Chunks.Count());
  for (uint32_t i = 0; i < src.Chunks.Count(); ++i) {
    EXPECT_EQ(typeid(*dst.Chunks.Item(i)), typeid(*src.Chunks.Item(i))) << i;
    // Every copied chunk is owned by the destination, not by the source it came from.
    EXPECT_EQ(dst.Chunks.Item(i)->Owner(), &dst);
  }
  EXPECT_EQ(dst.FilterSet, 0x1F);
  EXPECT_EQ(dst.DeflateLevel, 9);
  EXPECT_EQ(dst.InterlaceKind, 1);
  EXPECT_EQ(dst.IdatLimit(), 70000u);
  // The destination keeps its own SaveCurve value of 5 rather than the source's 9.
  EXPECT_EQ(dst.SaveCurve[5], 5);
  EXPECT_EQ(dst.Chunks.FirstOfClass<TChunkgAMA>()->GammaValue(), 45455u);
  EXPECT_EQ(dst.Chunks.FirstOfClass<TChunkPLTE>()->EntryCount, 256u);
  EXPECT_EQ(dst.Chunks.FirstOfClass<TChunktRNS>()->DataSize(), 4u);
  EXPECT_EQ(dst.HeaderChunk().PixelBits, src.HeaderChunk().PixelBits);
  EXPECT_EQ(dst.HeaderChunk().Dib.Colors, src.HeaderChunk().Dib.Colors);
  // The source's curve is restored first; otherwise its save would differ from the destination's
  // because of that one entry.
  src.SaveCurve[5] = 5;
  EXPECT_EQ(pngtest::SaveToBytes(dst), pngtest::SaveToBytes(src));

  TChunkIHDR header(&dst);
  TChunk plain(&dst);
  // CopyFrom between different chunk classes raises EPngError; a header or a palette cannot take a
  // plain chunk's contents.
  EXPECT_THROW(header.CopyFrom(plain), EPngError);
  TChunkPLTE plte(&dst);
  EXPECT_THROW(plte.CopyFrom(plain), EPngError);
}

TEST(PngObject, AssignOfAnotherGraphicIsRefused) {
  TPNGObject png;
  png.Assign(pngtest::RandomBitmap(2, 2, 3));
  struct Other : Graphic {
    const char* ClassName() const override { return "Other"; }
    std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<Other>(); }
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    bool Empty() const override { return false; }
    void LoadFromStream(Stream&) override {}
    void SaveToStream(Stream&) override {}
    void Draw(Bitmap&, const Rect&) override {}
  } other;
  // A graphic that is not a bitmap or PNG object is refused with EConvertError, and the three
  // chunks from the earlier Assign stay.
  EXPECT_THROW(png.Assign(other), EConvertError);
  EXPECT_EQ(png.Chunks.Count(), 3u);
}

TEST(PngObject, AssignToBitmapGivesThePixelsBack) {
  // Each format must come back as the same pixel format and with every pixel equal to its source.
  for (PixelFormat pf : {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf24bit}) {
    Bitmap src = pngtest::RandomBitmap(13, 7, 5, pf);
    TPNGObject png;
    png.Assign(src);
    Bitmap back;
    back.Assign(png);
    ASSERT_EQ(back.GetPixelFormat(), pf);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(back.GetPixel(x, y), src.GetPixel(x, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace vexlo

namespace vexlo {
namespace {

TEST(PngObject, Registration) {
  RegisterPNGFormat();
  PictureRegistry& registry = PictureRegistry::Instance();
  // Lookups by "png", "PNG" and "Png" all succeed, so the registry ignores the case of the
  // extension.
  EXPECT_TRUE(registry.Contains("png"));
  EXPECT_EQ(registry.Description("PNG"), "Portable Network Graphics");
  std::unique_ptr<Graphic> g = registry.Create("Png");
  ASSERT_NE(g, nullptr);
  EXPECT_NE(dynamic_cast<TPNGObject*>(g.get()), nullptr);
  // Registration also installs nine chunk classes, which unregistering removes again.
  EXPECT_EQ(RegisteredChunkClasses().size(), 9u);
  // A picture saved through the registry's class by file name.
  Picture picture;
  // The picture takes ownership of the created graphic, so g must not be used after this move.
  picture.SetGraphic(std::move(g));
  picture.GetGraphic()->Assign(pngtest::RandomBitmap(4, 3, 12));
  const test::TempDir dir;
  const std::string path = dir.File("png_registered.png");
  picture.SaveToFile(path);
  MemoryStream ms;
  ms.LoadFromFile(path);
  // The same seed rebuilds the same bitmap, so the file saved by name must equal a direct encoding
  // of it.
  EXPECT_EQ(ms.Data(), pngtest::EncodeBitmap(pngtest::RandomBitmap(4, 3, 12)));
  UnregisterPNGFormat();
  EXPECT_FALSE(registry.Contains("png"));
  EXPECT_TRUE(RegisteredChunkClasses().empty());
}

}  // namespace
}  // namespace vexlo
