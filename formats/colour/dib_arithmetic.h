#pragma once
// Bit counts of colour tables.
#include <cstdint>

namespace vexlo {

// 0 for 0 (or less); otherwise the smallest b >= 1 with 2^b >= Count.
constexpr int ColorCountToBits(int64_t count) {
  if (count <= 0) return 0;
  int b = 1;
  while ((int64_t{1} << b) < count) ++b;
  return b;
}

}  // namespace vexlo
