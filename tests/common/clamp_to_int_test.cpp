// The defined double-to-int conversion at int's boundaries and for the values a cast cannot take.
#include "common/clamp_to_int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexlo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// This compiles only because ClampToInt is constexpr; truncation goes toward zero.
static_assert(ClampToInt(2.9) == 2);

TEST(ClampToInt, TruncatesInsideTheRange) {
  EXPECT_EQ(ClampToInt(0.0), 0);
  EXPECT_EQ(ClampToInt(-0.0), 0);
  EXPECT_EQ(ClampToInt(2.9), 2);
  EXPECT_EQ(ClampToInt(-2.9), -2);
  EXPECT_EQ(ClampToInt(2147483647.0), INT_MAX);
  // The fraction is cut off first, so this lands on INT_MAX by truncation, before any clamping.
  EXPECT_EQ(ClampToInt(2147483647.9), INT_MAX);
  EXPECT_EQ(ClampToInt(-2147483648.0), INT_MIN);
  EXPECT_EQ(ClampToInt(-2147483648.9), INT_MIN);
}

TEST(ClampToInt, BeyondIntAndNotFiniteLandOnABound) {
  EXPECT_EQ(ClampToInt(2147483648.0), INT_MAX);
  EXPECT_EQ(ClampToInt(std::ldexp(1.0, 63)), INT_MAX);
  EXPECT_EQ(ClampToInt(1e308), INT_MAX);
  EXPECT_EQ(ClampToInt(kInf), INT_MAX);
  EXPECT_EQ(ClampToInt(-2147483649.0), INT_MIN);
  EXPECT_EQ(ClampToInt(-1e308), INT_MIN);
  EXPECT_EQ(ClampToInt(-kInf), INT_MIN);
  // NaN gives the lower bound, not zero.
  EXPECT_EQ(ClampToInt(kNaN), INT_MIN);
}

TEST(ClampToInt, NarrowBounds) {
  // With bounds 8..64, 5.5 is raised to 8, and NaN also takes the lower bound, 8.
  EXPECT_EQ(ClampToInt(5.5, 8, 64), 8);
  EXPECT_EQ(ClampToInt(30.7, 8, 64), 30);
  EXPECT_EQ(ClampToInt(1e300, 8, 64), 64);
  EXPECT_EQ(ClampToInt(kNaN, 8, 64), 8);
  EXPECT_EQ(ClampToInt(-kInf, -2, 10), -2);
  // -1.5 truncates toward zero to -1, which lies inside -2..10, so it is not moved to the bound.
  EXPECT_EQ(ClampToInt(-1.5, -2, 10), -1);
  // A range of one value returns that value.
  EXPECT_EQ(ClampToInt(3.0, 3, 3), 3);
}

}  // namespace
}  // namespace vexlo
