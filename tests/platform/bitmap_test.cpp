#include "platform/bitmap.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/stream.h"

namespace vexlo {
namespace {

TEST(Bitmap, StrideAndScanLines) {
  Bitmap b(5, 3, PixelFormat::pf24bit);
  EXPECT_EQ(b.RowBytes(), 16);
  EXPECT_EQ(b.ImageBytes(), 48);
  EXPECT_EQ(b.ScanLine(1) - b.ScanLine(0), 16);
  EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
  EXPECT_THROW(b.ScanLine(3), EInvalidGraphicOperation);
  Bitmap one(33, 2, PixelFormat::pf1bit);
  EXPECT_EQ(one.RowBytes(), 8);
  Bitmap e;
  EXPECT_TRUE(e.Empty());
}

TEST(Bitmap, Save720x576Has54ByteHeader) {
  Bitmap b(720, 576, PixelFormat::pf24bit);
  MemoryStream ms;
  b.SaveToStream(ms);
  EXPECT_EQ(ms.Size(), 1244214);
  EXPECT_EQ(ms.Data()[0], 'B');
  EXPECT_EQ(ms.Data()[10], 54);
}

}  // namespace
}  // namespace vexlo
