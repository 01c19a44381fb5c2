// TWBMPFile and the picture built from it: header values, rows, extra and missing data,
// the pixel cap.
#include "formats/wbmp/wbmp_file.h"

#include <gtest/gtest.h>

#include "formats/wbmp/wbmp_image.h"
#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(WBMPFile, TenByTwoHasTwoBytesPerRow) {
  MemoryStream ms(Bytes{0x00, 0x00, 0x0A, 0x02, 0xFF, 0xC0, 0x00, 0x40});
  TWBMPFile file;
  EXPECT_EQ(file.ReadWBMPFile(ms), 4);
  EXPECT_EQ(file.Width, 10u);
  EXPECT_EQ(file.Height, 2u);
  EXPECT_EQ(file.RowBytes(), 2);
  EXPECT_EQ(file.GetData(), (Bytes{0xFF, 0xC0, 0x00, 0x40}));

  TWBMPImage image;
  ms.SetPosition(0);
  image.LoadFromStream(ms);
  const Bitmap& b = image.GetBitmap();
  ASSERT_EQ(b.GetPixelFormat(), PixelFormat::pf1bit);
  EXPECT_EQ(b.Width(), 10);
  EXPECT_EQ(b.Height(), 2);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(b.GetPixel(x, 0), kColorWhite) << x;
    EXPECT_EQ(b.GetPixel(x, 1), x == 9 ? kColorWhite : kColorBlack) << x;
  }
}

TEST(WBMPFile, HeaderFieldsAndWriting) {
  // Type and fixed header are read into 16 bits unchecked and written as 0.
  MemoryStream ms(Bytes{0x84, 0x00, 0x83, 0x01, 0x81, 0x48, 0x01, 0xAA});
  TWBMPFile file;
  file.ReadWBMPFile(ms);
  EXPECT_EQ(file.TypeField, 512);
  EXPECT_EQ(file.FixHeader, 385);
  EXPECT_EQ(file.Width, 200u);
  MemoryStream out;
  file.WriteWBMPFile(out);
  EXPECT_EQ(out.Data(), (Bytes{0x00, 0x00, 0x81, 0x48, 0x01, 0xAA}));
  TWBMPFile copy;
  copy.Assign(file);
  EXPECT_EQ(copy.Width, 200u);
  EXPECT_EQ(copy.Height, 1u);
  EXPECT_EQ(copy.Data(), file.Data());
}

TEST(WBMPFile, ExtraBytesAreKeptAndIgnoredByThePicture) {
  const Bytes file_bytes = {0x00, 0x00, 0x03, 0x01, 0xA0, 0x12, 0x34};
  MemoryStream ms(file_bytes);
  TWBMPImage image;
  image.LoadFromStream(ms);
  EXPECT_EQ(image.WBMPFile().DataSize(), 3u);
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.GetBitmap().GetPixel(0, 0), kColorWhite);
  EXPECT_EQ(image.GetBitmap().GetPixel(1, 0), kColorBlack);
  EXPECT_EQ(image.GetBitmap().GetPixel(2, 0), kColorWhite);
}

TEST(WBMPFile, MissingRowsStayBlack) {
  // 12 x 4 needs 8 bytes; three are there: row 0 whole, row 1 one byte of two.
  MemoryStream ms(Bytes{0x00, 0x00, 0x0C, 0x04, 0xFF, 0xF0, 0xFF});
  TWBMPImage image;
  image.LoadFromStream(ms);
  const Bitmap& b = image.GetBitmap();
  ASSERT_EQ(b.Height(), 4);
  for (int x = 0; x < 12; ++x) {
    EXPECT_EQ(b.GetPixel(x, 0), kColorWhite);
    EXPECT_EQ(b.GetPixel(x, 1), x < 8 ? kColorWhite : kColorBlack) << x;
    EXPECT_EQ(b.GetPixel(x, 2), kColorBlack);
    EXPECT_EQ(b.GetPixel(x, 3), kColorBlack);
  }
}

TEST(WBMPFile, RefusedFiles) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      // 65536 x 65536 is far above the pixel cap; nothing is allocated for it.
      {"above_pixel_cap", {0x00, 0x00, 0x84, 0x80, 0x00, 0x84, 0x80, 0x00, 0xFF}},
      {"largest_sizes", {0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"integer_of_six_bytes", {0x00, 0x00, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x01}},
      {"header_cut", {0x00, 0x00, 0x0A}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    TWBMPImage image;
    MemoryStream good(Bytes{0x00, 0x00, 0x01, 0x01, 0x80});
    image.LoadFromStream(good);
    MemoryStream ms(c.bytes);
    EXPECT_THROW(image.LoadFromStream(ms), Exception) << c.name;
    EXPECT_EQ(image.Width(), 1) << c.name << ": the picture is kept";
  }
}

TEST(WBMPFile, WideFlatPictureUnderTheCap) {
  // 2^27 x 1 is at the cap: loads, with its one missing row black.
  MemoryStream ms(Concat({0x00, 0x00}, {0xC0, 0x80, 0x80, 0x00, 0x01}));
  TWBMPImage image;
  image.LoadFromStream(ms);
  EXPECT_EQ(image.Width(), 1 << 27);
  EXPECT_EQ(image.Height(), 1);
}

}  // namespace
}  // namespace vexlo
