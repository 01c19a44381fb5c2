/*
 * Checks the overflow-guarded size arithmetic at the edges of int64_t. CheckedMul, CheckedAdd and
 * AlignedRowBytes give a result that tests false on overflow, on any negative operand and, for the
 * row size, on an alignment that is not a power of two; otherwise it compares equal to the value.
 * CheckPixelCap and DibImageBytes throw EInvalidGraphic instead.
 */
#include "platform/checked_size.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/exceptions.h"

namespace vexlo {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(CheckedSize, MultiplyAtTheBoundary) {
  EXPECT_EQ(CheckedMul(0, kMax), 0);
  EXPECT_EQ(CheckedMul(1, kMax), kMax);
  // 2^31 * 2^31 = 2^62 fits, while 2^32 * 2^31 = 2^63 is one past the largest int64_t.
  EXPECT_EQ(CheckedMul(int64_t{1} << 31, int64_t{1} << 31), int64_t{1} << 62);
  EXPECT_FALSE(CheckedMul(int64_t{1} << 32, int64_t{1} << 31));
  EXPECT_FALSE(CheckedMul(2, kMax / 2 + 1));
  // kMax is odd, so 2 * (kMax / 2) is kMax - 1.
  EXPECT_EQ(CheckedMul(2, kMax / 2), kMax - 1);
  // A negative factor is refused even though the product would fit.
  EXPECT_FALSE(CheckedMul(-1, 5));
  EXPECT_FALSE(CheckedMul(5, -1));
}

TEST(CheckedSize, AddAtTheBoundary) {
  EXPECT_EQ(CheckedAdd(kMax - 1, 1), kMax);
  EXPECT_FALSE(CheckedAdd(kMax, 1));
  EXPECT_FALSE(CheckedAdd(-1, 1));
}

TEST(CheckedSize, AlignedRowBytes) {
  // 5 pixels of 24 bits are 120 bits, 15 bytes, rounded up to a multiple of 4: 16.
  EXPECT_EQ(AlignedRowBytes(5, 24, 32), 16);
  // 5 one-bit pixels need 1 byte, rounded up to 16 bits: 2.
  EXPECT_EQ(AlignedRowBytes(5, 1, 16), 2);
  EXPECT_EQ(AlignedRowBytes(720, 24, 32), 2160);
  EXPECT_EQ(AlignedRowBytes(3, 8, 32), 4);
  EXPECT_EQ(AlignedRowBytes(0, 24, 32), 0);
  // 33 bits need 5 bytes, rounded up to a multiple of 4: 8.
  EXPECT_EQ(AlignedRowBytes(33, 1, 32), 8);
  // kMax/16 pixels of 32 bits need more bits than int64_t holds.
  EXPECT_FALSE(AlignedRowBytes(kMax / 16, 32, 32));
  EXPECT_FALSE(AlignedRowBytes(-1, 24, 32));
  EXPECT_FALSE(AlignedRowBytes(5, 24, 24));  // not a power of two
}

TEST(CheckedSize, PixelCap) {
  EXPECT_NO_THROW(CheckPixelCap(kMaxImagePixels, 1));
  // 16384 x 8192 passes while 16385 x 8192 below fails, so the cap lies between those two
  // products.
  EXPECT_NO_THROW(CheckPixelCap(16384, 8192));
  EXPECT_THROW(CheckPixelCap(kMaxImagePixels + 1, 1), EInvalidGraphic);
  EXPECT_THROW(CheckPixelCap(16385, 8192), EInvalidGraphic);
  // The product 2^80 overflows and is refused rather than wrapped.
  EXPECT_THROW(CheckPixelCap(int64_t{1} << 40, int64_t{1} << 40), EInvalidGraphic);
  EXPECT_THROW(CheckPixelCap(-1, 1), EInvalidGraphic);
  // A 720-pixel 24-bit row is 2160 bytes, already a multiple of 4, times 576 rows gives 1,244,160.
  EXPECT_EQ(DibImageBytes(720, 576, 24), 1244160);
  EXPECT_THROW(DibImageBytes(0x7FFFFFFF, 0x7FFFFFFF, 32), EInvalidGraphic);
}

}  // namespace
}  // namespace vexlo
