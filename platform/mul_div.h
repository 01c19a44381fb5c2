#pragma once
#include <cstdint>

namespace vexlo {

// Number * Numerator / Denominator with a 64-bit intermediate product, rounded
// to the nearest integer, halves away from zero. Returns -1 when Denominator
// is 0 or the result does not fit in 32 bits.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

// The same over 64-bit operands (a 128-bit intermediate product); -1 when
// Denominator is 0 or the result does not fit in 64 bits.
int64_t MulDiv64(int64_t number, int64_t numerator, int64_t denominator);

}  // namespace vexlo
