#include "formats/colour/dib_arithmetic.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

TEST(DibArithmetic, ColorCountToBits) {
  const std::pair<int64_t, int> cases[] = {{0, 0}, {1, 1}, {2, 1},   {3, 2},   {4, 2},
                                           {5, 3}, {129, 8}, {256, 8}, {257, 9}, {-4, 0}};
  for (auto [count, bits] : cases) EXPECT_EQ(ColorCountToBits(count), bits) << count;
}

TEST(DibArithmetic, AlignedRowBytes) {
  struct Case {
    int64_t width;
    int bits, align;
    int64_t bytes;
  };
  const Case cases[] = {{5, 24, 32, 16}, {5, 1, 16, 2},  {3, 8, 32, 4},  {0, 24, 32, 0},
                        {1, 1, 32, 4},   {640, 24, 32, 1920}, {-1, 8, 32, -1},
                        {1LL << 31, 24, 32, 6442450944LL}};  // no 32-bit overflow
  for (const auto& c : cases) EXPECT_EQ(AlignedRowBytes(c.width, c.bits, c.align), c.bytes) << c.width;
}

}  // namespace
}  // namespace vexlo
