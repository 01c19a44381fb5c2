/*
 * CheckPixelCap throws EInvalidGraphic when width times height passes kMaxImagePixels, overflows
 * or has a negative side; 16384 x 8192 passes and 16385 x 8192 fails.
 */
#include "platform/pixel_cap.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace vexlo {
namespace {

// The arithmetic itself is tested in tests/common.
TEST(PixelCap, CapAndDibBytes) {
  EXPECT_NO_THROW(CheckPixelCap(kMaxImagePixels, 1));
  EXPECT_NO_THROW(CheckPixelCap(16384, 8192));
  EXPECT_THROW(CheckPixelCap(kMaxImagePixels + 1, 1), EInvalidGraphic);
  EXPECT_THROW(CheckPixelCap(16385, 8192), EInvalidGraphic);
  EXPECT_THROW(CheckPixelCap(int64_t{1} << 40, int64_t{1} << 40), EInvalidGraphic);
  EXPECT_THROW(CheckPixelCap(-1, 1), EInvalidGraphic);
  // 720 pixels at 3 bytes make rows of 2160 bytes, already a multiple of four, and 2160 * 576 =
  // 1244160.
  EXPECT_EQ(DibImageBytes(720, 576, 24), 1244160);
  EXPECT_THROW(DibImageBytes(0x7FFFFFFF, 0x7FFFFFFF, 32), EInvalidGraphic);
}

}  // namespace
}  // namespace vexlo
