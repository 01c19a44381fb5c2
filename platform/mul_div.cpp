/*
 * Scales a value by a ratio through a wider intermediate product, so the product itself never
 * overflows, and rounds to the nearest integer. The 32-bit form calls the 64-bit one and then
 * checks that the result fits in 32 bits.
 */
#include "platform/mul_div.h"

#include <limits>

namespace vexlo {

int64_t MulDiv64(int64_t number, int64_t numerator, int64_t denominator) {
  if (denominator == 0) return -1;
  // |product| <= 2^126 and |denominator| >= 1: no 128-bit overflow below.
  const __int128 product = static_cast<__int128>(number) * numerator;
  const __int128 d = denominator;
  const bool negative = (product < 0) != (d < 0);
  const unsigned __int128 p = product < 0 ? static_cast<unsigned __int128>(-product) : static_cast<unsigned __int128>(product);
  const unsigned __int128 q = d < 0 ? static_cast<unsigned __int128>(-d) : static_cast<unsigned __int128>(d);
  // Rounding works on magnitudes, so halves go away from zero: 7*1/2 gives p=7, q=2 and (7+1)/2=4,
  // and -7*1/2 becomes -4.
  const unsigned __int128 r = (p + q / 2) / q;
  if (r > static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0)) return -1;
  return negative ? static_cast<int64_t>(-static_cast<__int128>(r)) : static_cast<int64_t>(r);
}

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  const int64_t r = MulDiv64(number, numerator, denominator);
  if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(r);
}

}  // namespace vexlo
