#include "platform/mul_div.h"

#include <limits>

namespace vexlo {

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  // |product| < 2^62 and |denominator| >= 1: no 64-bit overflow below.
  int64_t product = int64_t{number} * numerator;
  int64_t d = denominator;
  bool negative = (product < 0) != (d < 0);
  uint64_t p = product < 0 ? uint64_t(-product) : uint64_t(product);
  uint64_t q = d < 0 ? uint64_t(-d) : uint64_t(d);
  uint64_t r = (p + q / 2) / q;
  if (r > uint64_t{std::numeric_limits<int32_t>::max()} + (negative ? 1 : 0)) return -1;
  return negative ? int32_t(-int64_t(r)) : int32_t(r);
}

}  // namespace vexlo
