#pragma once
// Conversion of a double to int that is defined for every input. A plain cast of a value
// outside int's range, an infinity or NaN is undefined behaviour; here such values land on the
// nearer bound. Header-only, like checked_size.h.
#include <climits>

namespace vexlo {

// v truncated toward zero (as a cast does) and clamped to [lo, hi] (lo <= hi); NaN gives lo.
// Both bounds are exact in a double, so every value that passes the comparisons converts.
constexpr int ClampToInt(double v, int lo = INT_MIN, int hi = INT_MAX) noexcept {
  if (!(v >= lo)) return lo;
  if (!(v <= hi)) return hi;
  return static_cast<int>(v);
}

}  // namespace vexlo
