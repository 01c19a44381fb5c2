// Checked size arithmetic for sizes that come from streams.
#pragma once

#include <cstdint>

namespace quillon {

// Each returns false (and leaves *out untouched) when the result would not fit in
// a non-negative int64_t or when an operand is negative.
inline bool CheckedMul(int64_t a, int64_t b, int64_t* out) {
    if (a < 0 || b < 0) return false;
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) return false;
    *out = r;
    return true;
}

inline bool CheckedAdd(int64_t a, int64_t b, int64_t* out) {
    if (a < 0 || b < 0) return false;
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return false;
    *out = r;
    return true;
}

}  // namespace quillon
