#include "formats/colour/dib_arithmetic.h"

#include <gtest/gtest.h>

#include "platform/checked_size.h"

namespace vexlo {
namespace {

TEST(DibArithmetic, ColorCountToBits) {
  const std::pair<int64_t, int> cases[] = {{0, 0}, {1, 1}, {2, 1},   {3, 2},   {4, 2},
                                           {5, 3}, {129, 8}, {256, 8}, {257, 9}, {-4, 0}};
  for (auto [count, bits] : cases) EXPECT_EQ(ColorCountToBits(count), bits) << count;
}

TEST(DibArithmetic, AlignedRowBytes) {
  EXPECT_EQ(AlignedRowBytes(5, 24, 32), 16);
  EXPECT_EQ(AlignedRowBytes(5, 1, 16), 2);
  EXPECT_EQ(AlignedRowBytes(3, 8, 32), 4);
  EXPECT_EQ(AlignedRowBytes(int64_t{1} << 31, 24, 32), 6442450944LL);  // no 32-bit overflow
  EXPECT_FALSE(AlignedRowBytes(-1, 8, 32).has_value());
}

}  // namespace
}  // namespace vexlo
