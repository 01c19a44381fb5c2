/*
 * Checks ColorCountToBits against a table: one colour still needs one bit, 257 needs 9, and zero
 * or negative counts give 0.
 */
#include "formats/colour/dib_arithmetic.h"

#include <gtest/gtest.h>

namespace vexlo {
namespace {

TEST(DibArithmetic, ColorCountToBits) {
  const std::pair<int64_t, int> cases[] = {{0, 0}, {1, 1}, {2, 1},   {3, 2},   {4, 2},
                                           {5, 3}, {129, 8}, {256, 8}, {257, 9}, {-4, 0}};
  for (auto [count, bits] : cases) EXPECT_EQ(ColorCountToBits(count), bits) << count;
}

}  // namespace
}  // namespace vexlo
