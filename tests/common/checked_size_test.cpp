// The checked size arithmetic shared by the decoder and the program, at its boundaries.
#include "common/checked_size.h"

#include <gtest/gtest.h>

#include <limits>

namespace vexlo {
namespace {

// 2^63-1, the edge that every overflow case below sits just inside or just past.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Usable where a constant is needed.
static_assert(CheckedMul(1 << 20, 1 << 20) == int64_t{1} << 40);
// A failed result converts to false, and that holds at compile time too.
static_assert(!CheckedAdd(kMax, 1));

TEST(CheckedSize, MultiplyAtTheBoundary) {
  EXPECT_EQ(CheckedMul(0, kMax), 0);
  EXPECT_EQ(CheckedMul(1, kMax), kMax);
  EXPECT_EQ(CheckedMul(int64_t{1} << 31, int64_t{1} << 31), int64_t{1} << 62);
  EXPECT_FALSE(CheckedMul(int64_t{1} << 32, int64_t{1} << 31));
  // kMax/2+1 is 2^62, and twice that is 2^63, one past kMax; kMax/2 times 2 gives 2^63-2, which is
  // kMax-1.
  EXPECT_FALSE(CheckedMul(2, kMax / 2 + 1));
  EXPECT_EQ(CheckedMul(2, kMax / 2), kMax - 1);
  EXPECT_EQ(CheckedMul(kMax / 2, 2), kMax - 1);
  EXPECT_FALSE(CheckedMul(kMax / 2 + 1, 2));
  // Any negative operand fails, even where the product would be zero, as -1 times 0 shows.
  EXPECT_FALSE(CheckedMul(-1, 5));
  EXPECT_FALSE(CheckedMul(5, -1));
  EXPECT_FALSE(CheckedMul(-1, 0));
}

TEST(CheckedSize, AddAtTheBoundary) {
  EXPECT_EQ(CheckedAdd(kMax - 1, 1), kMax);
  EXPECT_EQ(CheckedAdd(0, kMax), kMax);
  EXPECT_FALSE(CheckedAdd(kMax, 1));
  EXPECT_FALSE(CheckedAdd(-1, 1));
  EXPECT_FALSE(CheckedAdd(1, -1));
}

TEST(CheckedSize, AlignedRowBytes) {
  // 5 pixels at 24 bits are 120 bits, or 15 bytes, rounded up to a 32-bit multiple: 16 bytes.
  EXPECT_EQ(AlignedRowBytes(5, 24, 32), 16);
  EXPECT_EQ(AlignedRowBytes(5, 1, 16), 2);
  EXPECT_EQ(AlignedRowBytes(720, 24, 32), 2160);
  EXPECT_EQ(AlignedRowBytes(3, 8, 32), 4);
  EXPECT_EQ(AlignedRowBytes(0, 24, 32), 0);
  // 33 one-bit pixels need 5 bytes, padded to 8.
  EXPECT_EQ(AlignedRowBytes(33, 1, 32), 8);
  EXPECT_EQ(AlignedRowBytes(int64_t{1} << 31, 24, 32), 6442450944LL);  // no 32-bit overflow
  // The default alignment is 32 bits: 7 pixels at 4 bits are 28 bits, giving 4 bytes.
  EXPECT_EQ(AlignedRowBytes(7, 4), 4);                                 // DIB rows by default
  // The bit count kMax/16 * 32 overflows int64 before it is turned into bytes.
  EXPECT_FALSE(AlignedRowBytes(kMax / 16, 32, 32));
  EXPECT_FALSE(AlignedRowBytes(-1, 24, 32));
  EXPECT_FALSE(AlignedRowBytes(-1, 8, 32));
  EXPECT_FALSE(AlignedRowBytes(5, 0, 32));
  EXPECT_FALSE(AlignedRowBytes(5, 24, 24));  // not a power of two
  EXPECT_FALSE(AlignedRowBytes(5, 24, 0));
}

}  // namespace
}  // namespace vexlo
