/*
 * Checks MulDiv and MulDiv64, which give a * b / c rounded to the nearest integer, with halves
 * going away from zero. Their product is held in a wider type, so 65536 * 65536 / 4 and INT64_MAX
 * squared over INT64_MAX still come out right. A zero divisor or a result outside the return type
 * gives -1. A table fixes the edge cases, and a seeded random run compares MulDiv with a long
 * double reference.
 */
#include "platform/mul_div.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace vexlo {
namespace {

struct MulDivCase {
  int32_t a, b, c, expected;
};

TEST(MulDiv, Table) {
  const MulDivCase cases[] = {
      {1, 100, 3, 33},      // 33.33
      {2, 100, 3, 67},      // 66.67
      {1, 1, 2, 1},         // 0.5 rounds away from zero
      {-1, 1, 2, -1},       // -0.5 rounds away from zero
      {1, -1, 2, -1},
      {-1, -1, 2, 1},
      {3, 1, 2, 2},         // 1.5
      {5, 1, 2, 3},         // 2.5: away from zero, not to even
      {-5, 1, 2, -3},
      {7, 0, 5, 0},
      {1, 1, 0, -1},        // zero divisor
      {0, 0, 0, -1},
      {65536, 65536, 2, -1},             // 2^31 does not fit
      {65536, 65536, 4, 1 << 30},        // 64-bit intermediate
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, 1, 1, INT32_MIN},
      {INT32_MIN, -1, 1, -1},            // +2^31 overflows
      {1, 100, 100, 1},
      {99, 100, 100, 99},
  };
  for (const auto& t : cases)
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << t.a << " * " << t.b << " / " << t.c;
}

TEST(MulDiv, AgreesWithRoundedQuotient) {
  // A fixed seed makes every run draw the same triples, and the seed is printed on failure so the
  // case can be replayed.
  const uint32_t seed = 12345;
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int32_t> d(-100000, 100000);
  for (int i = 0; i < 10000; ++i) {
    int32_t a = d(rng), b = d(rng), c = d(rng);
    if (c == 0) continue;
    long double q = (long double)a * b / c;
    // Rounds the magnitude and restores the sign, so halves go away from zero: q = -2.5 gives
    // -floor(3.0) = -3, as in the table's {-5, 1, 2, -3}.
    long double r = q < 0 ? -std::floor(-q + 0.5L) : std::floor(q + 0.5L);
    // Results outside int32 are skipped, since MulDiv gives -1 for them rather than a rounded
    // quotient.
    if (r > INT32_MAX || r < INT32_MIN) continue;
    ASSERT_EQ(MulDiv(a, b, c), int32_t(r)) << "seed " << seed << ": " << a << " " << b << " " << c;
  }
}

TEST(MulDiv64, Table) {
  const struct {
    int64_t a, b, c, expected;
  } cases[] = {
      {837, 100, 2486, 34},  // 33.67
      {1661, 100, 2486, 67},
      {2485, 100, 2486, 100},
      {5, 1, 2, 3},
      {-5, 1, 2, -3},
      {1, 1, 0, -1},
      {int64_t{3} << 40, 100, int64_t{3} << 41, 50},  // beyond 32 bits
      {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX},   // 128-bit intermediate
      {INT64_MAX, 2, 1, -1},                          // does not fit
      {INT64_MIN, 1, 1, INT64_MIN},
      {INT64_MIN, -1, 1, -1},
  };
  for (const auto& t : cases)
    EXPECT_EQ(MulDiv64(t.a, t.b, t.c), t.expected) << t.a << " * " << t.b << " / " << t.c;
}

}  // namespace
}  // namespace vexlo
