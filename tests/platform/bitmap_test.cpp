/*
 * Checks Bitmap's row stride and scan-line bounds, the size cap, resizing, deep copies with change
 * notice and the transparent colour. It also covers conversions between pixel formats, BMP stream
 * output and start offsets, and round trips through the clipboard DIB. Each test builds bitmaps
 * directly and checks either raw scan-line bytes or pixels.
 */
#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/clipboard.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {
namespace {

TEST(Bitmap, StrideAndScanLines) {
  Bitmap b(5, 3, PixelFormat::pf24bit);
  // Five 24-bit pixels are 15 bytes, rounded up to a multiple of 4: 16. Three rows then make 48
  // bytes.
  EXPECT_EQ(b.RowBytes(), 16);
  EXPECT_EQ(b.ImageBytes(), 48);
  EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), 16);
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
  EXPECT_THROW(b.ScanLine(3), EInvalidGraphicOperation);
  // 33 bits need 5 bytes, which round up to 8. Three 8-bit pixels take 3 bytes (rounded to 4),
  // three 15-bit pixels 6 (rounded to 8), and three 32-bit pixels 12, which already fits.
  EXPECT_EQ(Bitmap(33, 2, PixelFormat::pf1bit).RowBytes(), 8);
  EXPECT_EQ(Bitmap(3, 2, PixelFormat::pf8bit).RowBytes(), 4);
  EXPECT_EQ(Bitmap(3, 2, PixelFormat::pf15bit).RowBytes(), 8);
  EXPECT_EQ(Bitmap(3, 2, PixelFormat::pf32bit).RowBytes(), 12);
  EXPECT_TRUE(Bitmap().Empty());
  // Zero width with height 5 still counts as empty.
  EXPECT_TRUE(Bitmap(0, 5).Empty());
}

TEST(Bitmap, SizeAboveTheCapThrowsBeforeAllocating) {
  Bitmap b;
  // 100000 × 100000 is over the cap. Like the negative width, it throws before any allocation, and
  // b stays empty.
  EXPECT_THROW(b.SetSize(100000, 100000), EInvalidGraphic);
  EXPECT_THROW(b.SetSize(-1, 5), EInvalidGraphic);
  EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, SetSizeKeepsTheSharedArea) {
  Bitmap b(2, 2, PixelFormat::pf24bit);
  b.SetPixel(0, 0, MakeColor(1, 2, 3));
  b.SetPixel(1, 1, MakeColor(4, 5, 6));
  // Shrinking to 3x1 keeps (0,0) and loses (1,1); the new pixel (2,0) starts black.
  b.SetSize(3, 1);
  EXPECT_EQ(b.GetPixel(0, 0), MakeColor(1, 2, 3));
  EXPECT_EQ(b.GetPixel(2, 0), kColorBlack);
  Bitmap m(9, 1, PixelFormat::pf1bit);
  // All nine bits are set first. After the shrink to 3 and the regrowth to 9, only the first three
  // bits survive.
  for (int x = 0; x < 9; ++x) m.ScanLine(0)[x / 8] |= uint8_t(0x80 >> (x % 8));
  m.SetSize(3, 1);
  m.SetSize(9, 1);
  EXPECT_EQ(m.ScanLine(0)[0], 0xE0);  // bits beyond the narrower width were cleared
  EXPECT_EQ(m.ScanLine(0)[1], 0x00);
}

TEST(Bitmap, AssignIsADeepCopyAndFiresOnChange) {
  Bitmap a(4, 4, PixelFormat::pf8bit);
  a.SetPalette({MakeQuad(10, 20, 30), MakeQuad(40, 50, 60)});
  a.ScanLine(2)[1] = 1;
  a.SetTransparent(true);
  Bitmap b;
  int changes = 0;
  b.OnChange = [&](Graphic&) { ++changes; };
  b.Assign(a);
  EXPECT_GE(changes, 1);
  // Changing a after the copy must leave b untouched: its palette of 2, its index 1, and that
  // index's colour (40,50,60).
  a.ScanLine(2)[1] = 0;
  a.SetPalette({});
  EXPECT_EQ(b.GetPixelFormat(), PixelFormat::pf8bit);
  EXPECT_EQ(b.ScanLine(2)[1], 1);
  EXPECT_EQ(b.Palette().size(), 2u);
  EXPECT_TRUE(b.Transparent());
  EXPECT_EQ(b.GetPixel(1, 2), MakeColor(40, 50, 60));
}

TEST(Bitmap, TransparentColorIsBottomLeftUnlessFixed) {
  Bitmap b(3, 3, PixelFormat::pf24bit);
  // (0,2) is the bottom-left pixel of the 3x3 bitmap.
  b.SetPixel(0, 2, MakeColor(9, 8, 7));
  EXPECT_EQ(b.TransparentColor(), MakeColor(9, 8, 7));
  b.SetTransparentColor(MakeColor(255, 0, 255));
  EXPECT_EQ(b.TransparentColor(), MakeColor(255, 0, 255));
  b.ClearTransparentColor();
  EXPECT_EQ(b.TransparentColor(), MakeColor(9, 8, 7));
}

// One pixel in a source format and the bytes expected after conversion.
struct ConversionCase {
  const char* name;
  PixelFormat from;
  std::vector<RGBQuad> palette;
  std::vector<uint8_t> pixel;  // bytes of the first row's start
  PixelFormat to;
  std::vector<uint8_t> expected;  // bytes of the converted row's start
};

TEST(Bitmap, PixelFormatConversions) {
  // Colours come out in byte order as the reverse of MakeQuad's arguments: (200,100,50) gives 50,
  // 100, 200. In the 15-bit cases below, 0x4210 is 10000 in each field, which replicates to
  // 10000100 = 132. In the 16-bit cases, green 000001 gives 4. For 24 to 15 bits, blue 0xFF >> 3 =
  // 31 and green 8 >> 3 = 1 give 31 | 1 << 5 = 0x3F. For 24 to 16 bits, green 63 << 5 = 0x07E0.
  const std::vector<RGBQuad> two = {MakeQuad(1, 2, 3), MakeQuad(200, 100, 50)};
  const ConversionCase cases[] = {
      {"8 to 24 through the palette", PixelFormat::pf8bit, two, {1}, PixelFormat::pf24bit, {50, 100, 200}},
      {"8 beyond the palette is black", PixelFormat::pf8bit, two, {7}, PixelFormat::pf24bit, {0, 0, 0}},
      {"8 to 32 adds a zero byte", PixelFormat::pf8bit, two, {0}, PixelFormat::pf32bit, {3, 2, 1, 0}},
      {"4 high nibble first", PixelFormat::pf4bit, two, {0x10}, PixelFormat::pf24bit, {50, 100, 200}},
      {"1 most significant bit first", PixelFormat::pf1bit, two, {0x80}, PixelFormat::pf24bit, {50, 100, 200}},
      {"1 beyond a one-entry palette", PixelFormat::pf1bit, {MakeQuad(9, 9, 9)}, {0x80}, PixelFormat::pf24bit,
       {0, 0, 0}},
      {"24 to 32", PixelFormat::pf24bit, {}, {10, 20, 30}, PixelFormat::pf32bit, {10, 20, 30, 0}},
      {"32 to 24 drops the fourth byte", PixelFormat::pf32bit, {}, {10, 20, 30, 99}, PixelFormat::pf24bit,
       {10, 20, 30}},
      // 0x7FFF: all ones; 0x0421 = 1,1,1 -> 8 each by replication (00001 -> 00001000 | 000).
      {"15 white", PixelFormat::pf15bit, {}, {0xFF, 0x7F}, PixelFormat::pf24bit, {255, 255, 255}},
      {"15 ones replicate", PixelFormat::pf15bit, {}, {0x21, 0x04}, PixelFormat::pf24bit, {8, 8, 8}},
      {"15 mid", PixelFormat::pf15bit, {}, {0x10, 0x42}, PixelFormat::pf24bit, {132, 132, 132}},
      {"16 green has six bits", PixelFormat::pf16bit, {}, {0x20, 0x00}, PixelFormat::pf24bit, {0, 4, 0}},
      {"16 white", PixelFormat::pf16bit, {}, {0xFF, 0xFF}, PixelFormat::pf32bit, {255, 255, 255, 0}},
      {"24 to 15 drops low bits", PixelFormat::pf24bit, {}, {0xFF, 0x08, 0x07}, PixelFormat::pf15bit,
       {0x3F, 0x00}},
      {"24 to 16", PixelFormat::pf24bit, {}, {0x00, 0xFF, 0x00}, PixelFormat::pf16bit, {0xE0, 0x07}},
      {"24 to 1 black/white", PixelFormat::pf24bit, {}, {250, 250, 250}, PixelFormat::pf1bit, {0x80}},
      {"24 to 8 cube", PixelFormat::pf24bit, {}, {0, 0, 255}, PixelFormat::pf8bit, {180}},
      {"24 to 8 keeps a fitting palette", PixelFormat::pf24bit, two, {50, 100, 201}, PixelFormat::pf8bit, {1}},
      {"1 to 8 keeps indices", PixelFormat::pf1bit, two, {0x40}, PixelFormat::pf8bit, {0, 1}},
      {"4 to 8 keeps indices", PixelFormat::pf4bit, two, {0x01}, PixelFormat::pf8bit, {0, 1}},
      {"8 to 1 maps by colour", PixelFormat::pf8bit, two, {1}, PixelFormat::pf1bit, {0x80}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a 2-pixel row; only as many leading bytes as expected are compared.
    Bitmap b(2, 1, c.from);
    b.SetPalette(c.palette);
    std::copy(c.pixel.begin(), c.pixel.end(), b.ScanLine(0));
    b.SetPixelFormat(c.to);
    EXPECT_EQ(b.GetPixelFormat(), c.to);
    EXPECT_EQ(b.Width(), 2);
    std::vector<uint8_t> got(b.ScanLine(0), b.ScanLine(0) + c.expected.size());
    EXPECT_EQ(got, c.expected);
    // Converting to a format that is not indexed drops the palette.
    if (!IsIndexed(c.to)) {
      EXPECT_TRUE(b.Palette().empty());
    }
  }
}

TEST(Bitmap, CustomPixelFormatIsRefused) {
  Bitmap b(2, 2, PixelFormat::pf24bit);
  // The refused conversion leaves the format and the width as they were.
  EXPECT_THROW(b.SetPixelFormat(PixelFormat::pfCustom), EInvalidGraphicOperation);
  EXPECT_EQ(b.GetPixelFormat(), PixelFormat::pf24bit);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_THROW(Bitmap(1, 1, PixelFormat::pfCustom), EInvalidGraphicOperation);
}

TEST(Bitmap, TrueColourRoundTripThrough32BitsIsExact) {
  Bitmap b(7, 3, PixelFormat::pf24bit);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 21; ++x) b.ScanLine(y)[x] = uint8_t(x * 11 + y * 7);
  Bitmap c(b);
  c.SetPixelFormat(PixelFormat::pf32bit);
  c.SetPixelFormat(PixelFormat::pf24bit);
  // Only the 21 pixel bytes of each row are compared, not the padding.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(b.ScanLine(y), c.ScanLine(y), 21));
}

TEST(Bitmap, SaveTo720x576Is1244214Bytes) {
  Bitmap b(720, 576, PixelFormat::pf24bit);
  MemoryStream ms;
  b.SaveToStream(ms);
  // 720 × 3 = 2160 bytes per row, already a multiple of 4; 2160 × 576 = 1244160, plus a 54-byte
  // header, gives 1244214.
  ASSERT_EQ(ms.Size(), 1244214);
  const auto& d = ms.Data();
  EXPECT_EQ(d[0], 'B');
  EXPECT_EQ(d[1], 'M');
  // Bytes 2 to 4, little-endian, hold the file size. Byte 10 is the 54-byte pixel offset, byte 14
  // the 40-byte info header size, and byte 28 the 24 bits per pixel.
  EXPECT_EQ(d[2] | d[3] << 8 | d[4] << 16, 1244214);
  EXPECT_EQ(d[10], 54);
  EXPECT_EQ(d[14], 40);
  EXPECT_EQ(d[28], 24);
}

TEST(Bitmap, StreamOffsetsCountFromTheStartPosition) {
  Bitmap b(3, 2, PixelFormat::pf8bit);
  b.SetPalette({MakeQuad(1, 2, 3), MakeQuad(4, 5, 6)});
  b.ScanLine(0)[2] = 1;
  MemoryStream ms;
  ms.WriteBuffer("junk", 4);
  // The bitmap starts after 4 junk bytes, and its offsets count from that start, so loading from
  // position 4 reads it correctly despite the bytes around it.
  b.SaveToStream(ms);
  ms.WriteBuffer("tail", 4);
  ms.SetPosition(4);
  Bitmap r;
  r.LoadFromStream(ms);
  // Row 0's third pixel holds index 1, giving (4,5,6); pixel (0,1) is still index 0, giving
  // (1,2,3).
  EXPECT_EQ(r.GetPixel(2, 0), MakeColor(4, 5, 6));
  EXPECT_EQ(r.GetPixel(0, 1), MakeColor(1, 2, 3));
}

TEST(Bitmap, PackedDibThroughTheClipboard) {
  MemoryClipboard clip;
  Bitmap b(5, 4, PixelFormat::pf16bit);
  b.SetPixel(3, 1, MakeColor(255, 0, 0));
  b.SaveToClipboard(clip);
  ASSERT_TRUE(clip.HasFormat(kClipboardFormatDib));
  Bitmap r;
  r.LoadFromClipboard(clip);
  EXPECT_EQ(r.GetPixelFormat(), PixelFormat::pf16bit);
  // Red 255 becomes 31 in five bits, and 11111 replicates back to 255, so the 16-bit round trip is
  // exact.
  EXPECT_EQ(r.GetPixel(3, 1), MakeColor(255, 0, 0));
  clip.Clear();
  // With the clipboard cleared, loading throws EInvalidGraphic.
  EXPECT_THROW(r.LoadFromClipboard(clip), EInvalidGraphic);
  // RegisterFormat gives the same id each time for one name and different ids for different names.
  EXPECT_EQ(clip.RegisterFormat("GIF Image"), clip.RegisterFormat("GIF Image"));
  EXPECT_NE(clip.RegisterFormat("GIF Image"), clip.RegisterFormat("Wireless Bitmap"));
}

}  // namespace
}  // namespace vexlo
