/*
 * Tests the DIB writer and reader around a Bitmap. The writer takes a format, a size and a colour
 * list, and its rows are filled through RowAddress; only Finish hands the padded rows and a
 * 256-entry colour table to the target. The reader converts a bitmap in place and then exposes its
 * rows. The cases cover accepted formats, refused arguments and row indices, and a writer dropped
 * before Finish.
 */
#include "formats/gif/dib_access.h"

#include <gtest/gtest.h>

#include "formats/colour/fixed_palettes.h"
#include "formats/gif/gif_exception.h"

namespace vexlo {
namespace {

TEST(DIBWriter, EightBitRowsAndColourTable) {
  Bitmap target;
  // ColorsImportant reports the 216 colours given, while the table handed over is padded with zero
  // entries up to 256.
  TDIBWriter writer(target, PixelFormat::pf8bit, 3, 2, WebPalette216());
  writer.RowAddress(0)[0] = 7;
  writer.RowAddress(1)[2] = 9;
  EXPECT_EQ(writer.ColorsImportant(), 216);
  EXPECT_TRUE(target.Empty());  // nothing handed over before Finish
  writer.Finish();
  ASSERT_EQ(target.Width(), 3);
  ASSERT_EQ(target.Height(), 2);
  EXPECT_EQ(target.GetPixelFormat(), PixelFormat::pf8bit);
  // Three 8-bit pixels take 3 bytes, rounded up to a 4-byte row stride.
  EXPECT_EQ(target.RowBytes(), 4);
  EXPECT_EQ(target.ScanLine(0)[0], 7);
  EXPECT_EQ(target.ScanLine(1)[2], 9);
  ASSERT_EQ(target.Palette().size(), 256u);
  EXPECT_EQ(target.Palette()[215], MakeQuad(255, 255, 255));
  for (int i = 216; i < 256; ++i) EXPECT_EQ(target.Palette()[i], RGBQuad{}) << i;
}

TEST(DIBWriter, NoPaletteGivesZeroTable) {
  Bitmap target;
  TDIBWriter writer(target, PixelFormat::pf8bit, 2, 2, {});
  writer.RowAddress(0);
  writer.Finish();
  EXPECT_EQ(writer.ColorsImportant(), 0);
  ASSERT_EQ(target.Palette().size(), 256u);
  for (const auto& q : target.Palette()) EXPECT_EQ(q, RGBQuad{});
}

TEST(DIBWriter, RefusesBadArguments) {
  Bitmap target;
  struct Case {
    PixelFormat pf;
    int w, h;
    const char* text;
  };
  // Among the formats tried, 4 and 32 bits are refused, while 8 and 24 bits pass the format check,
  // so zero or negative sizes reach the dimension check.
  const Case cases[] = {{PixelFormat::pf4bit, 2, 2, "Unsupported PixelFormat"},
                        {PixelFormat::pf32bit, 2, 2, "Unsupported PixelFormat"},
                        {PixelFormat::pf8bit, 0, 2, "Invalid image dimensions"},
                        {PixelFormat::pf8bit, 2, 0, "Invalid image dimensions"},
                        {PixelFormat::pf24bit, -3, 2, "Invalid image dimensions"},
                        {PixelFormat::pf24bit, 2, -1, "Invalid image dimensions"}};
  for (const auto& c : cases) {
    try {
      TDIBWriter writer(target, c.pf, c.w, c.h, {});
      ADD_FAILURE() << c.text;
    } catch (const GIFException& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

TEST(DIBWriter, RowOutOfRange) {
  Bitmap target;
  TDIBWriter writer(target, PixelFormat::pf24bit, 2, 3, {});
  // Valid rows run from 0 to height - 1, here 0 to 2, so -1 and 3 both fall outside.
  for (int row : {-1, 3}) {
    try {
      writer.RowAddress(row);
      ADD_FAILURE() << row;
    } catch (const EInvalidGraphicOperation& e) {
      EXPECT_STREQ(e.what(), "Scan line index out of range");
    }
  }
}

TEST(DIBWriter, DestroyedWithoutFinishLeavesTarget) {
  Bitmap target(1, 1, PixelFormat::pf24bit);
  {
    TDIBWriter writer(target, PixelFormat::pf24bit, 4, 4, {});
    writer.RowAddress(0);
  }
  EXPECT_EQ(target.Width(), 1);
}

TEST(DIBReader, ConvertsTheBitmapInPlace) {
  Bitmap b(2, 1, PixelFormat::pf32bit);
  b.SetPixel(1, 0, MakeColor(10, 20, 30));
  // MakeColor takes red, green and blue. After conversion each pixel is three bytes stored blue
  // first, so pixel 1 starts at byte 3 and holds 30, 20, 10.
  TDIBReader reader(b, PixelFormat::pf24bit);
  EXPECT_EQ(b.GetPixelFormat(), PixelFormat::pf24bit);
  const uint8_t* row = reader.RowAddress(0);
  EXPECT_EQ(row[3], 30);
  EXPECT_EQ(row[4], 20);
  EXPECT_EQ(row[5], 10);
}

}  // namespace
}  // namespace vexlo
